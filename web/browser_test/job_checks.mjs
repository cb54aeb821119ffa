// The jobs beside the divider: each job's answer is the native design
// tool's for the same fields and catalogue, its link reopens the same job
// and answer in a browser that never saw the page, and a field that does
// not read gets the page's message and no run.
import {DESKTOP} from './context.mjs';
import {setField, waitForAnswer} from './harness.mjs';

// Each job: the fields typed (the page's words and units), the native tool's
// options for the same, and what its answer and drawing must say.
const JOBS = [
  {
    job: 'feedback',
    fields: {'fb-vref': '1.25 V', 'fb-vref-tolerance': '1', 'fb-pin-current': '50..100 µA', 'fb-vout': '5',
      'fb-deviation': '2', 'fb-worst': '12', 'fb-ratio': '10'},
    selects: {'fb-reference': 'top'},
    native: ['feedback', '--vref', '1.25', '--vref-tolerance', '1', '--reference', 'top', '--pin-current',
      '50uA..100uA', '--vout', '5', '--deviation', '2', '--worst-within', '12', '--min-current-ratio', '10'],
    words: (d) => ['Output ' + d.vout_v.toFixed(5) + ' V', 'against 5 V', d.worst_low_v.toFixed(5) + ' V to ' +
      d.worst_high_v.toFixed(5) + ' V', 'Divider current ' + Number(d.current_ma.toPrecision(6)) + ' mA',
      'upper ' + (d.p_upper_w * 1000).toFixed(3) + ' mW, lower ' + (d.p_lower_w * 1000).toFixed(3) + ' mW'],
    // The adjust pin, the reference bracketed beside the upper resistor.
    drawn: (labels) => labels.ADJ !== undefined && labels['Vref 1.25 V'] < 100,
    bad: [['fb-vref', '0', 'more than 0'], ['fb-vref-tolerance', '-1', 'not be negative'],
      ['fb-pin-current', '0.1..-0.1', 'first end is above'], ['fb-pin-current', '1..2..3', 'is not a current'],
      ['fb-vout', '1', 'more than the reference voltage'], ['fb-deviation', '100', 'less than 100 %'],
      ['fb-ratio', 'ten', 'is not a number']],
  },
  {
    job: 'range',
    fields: {'rg-vin-min': '0', 'rg-vin-max': '24', 'rg-full-scale': '3.3', 'rg-deviation': '10', 'rg-load': '1M',
      'rg-rimax': '10', 'rg-max-current': ''},
    selects: {},
    native: ['range', '--vin', '0..24', '--full-scale', '3.3', '--deviation', '10', '--load', '1000000',
      '--ri-max', '10000'],
    words: (d) => ['At the highest input (24 V) the output is ' + d.vout_at_max_v.toFixed(5) + ' V, ' +
      d.use_of_full_scale_pct.toFixed(3) + ' % of the 3.3 V full scale', '(0 V) ' + d.vout_at_min_v.toFixed(5) + ' V',
      'at most ' + d.worst_high_at_max_v.toFixed(5) + ' V', 'Current at the highest input ' +
      Number(d.current_ma.toPrecision(6)) + ' mA'],
    drawn: (labels) => labels.ADC !== undefined && labels['1 MΩ'] !== undefined && labels['0 V to 24 V'] !== undefined,
    bad: [['rg-vin-min', '-1', 'not be negative'], ['rg-vin-max', '0', 'more than 0'],
      ['rg-full-scale', 'abc', 'is not a number'], ['rg-deviation', '100', 'less than 100 %'],
      ['rg-load', '4k7k', 'is not a number'], ['rg-max-current', '-1', 'not negative']],
  },
  {
    job: 'thresholds',
    fields: {'th-trip1': '9', 'th-pin1': '1.2', 'th-trip2': '14.5 V', 'th-pin2': '1200 mV', 'th-deviation': '3',
      'th-pin-tolerance': '1', 'th-worst': '', 'th-max-current': '1'},
    selects: {},
    native: ['thresholds', '--trip1', '9', '--trip2', '14.5', '--pin1', '1.2', '--pin2', '1.2', '--deviation', '3',
      '--pin-tolerance', '1', '--max-current', '1'],
    words: (d) => ['Pin 1 trips at ' + d.trip1_v.toFixed(5) + ' V', 'against 9 V; pin 2 at ' + d.trip2_v.toFixed(5) +
      ' V', 'pin 1 from ' + d.worst1_low_v.toFixed(5) + ' V to ' + d.worst1_high_v.toFixed(5) + ' V, pin 2 from ' +
      d.worst2_low_v.toFixed(5) + ' V to ' + d.worst2_high_v.toFixed(5) + ' V',
    'Current at the higher trip point ' + Number(d.current_ma.toPrecision(6)) + ' mA'],
    // Pin 1 at the upper tap, pin 2 below it.
    drawn: (labels) => labels['pin 1 at 1.2 V'] < labels['pin 2 at 1.2 V'] && labels.input < labels['pin 1 at 1.2 V'],
    bad: [['th-pin1', '9', 'less than pin 1\'s trip point'], ['th-pin2', '2', 'must be more than pin 1\'s (7.5)'],
      ['th-trip2', 'abc', 'is not a number'], ['th-deviation', '100', 'less than 100 %'],
      ['th-max-current', '0', 'more than 0']],
  },
];

// The answer's cards: the elements, the words, and the labels of the
// drawing with their height.
function cards(page) {
  return page.$$eval('#answer .answer-card', (all) => all.map((card) => ({
    upper: card.dataset.upper, middle: card.dataset.middle, lower: card.dataset.lower, text: card.textContent,
    labels: Object.fromEntries([...card.querySelectorAll('svg text')].map((e) => [e.textContent,
      Number(e.getAttribute('y'))])),
    space: card.querySelector('svg').namespaceURI,
  })));
}

async function fieldsOf(page, ids) {
  return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), ids);
}

async function waitForStatus(page) {
  await page.waitForFunction(() => /^(Ranked|Nothing passes)/.test(document.getElementById('status').textContent) &&
    document.body.dataset.answer === 'fresh');
}

export async function jobChecks(t) {
  const page = await t.openPage();
  const state = await t.pageState(page);
  for (const c of JOBS) {
    await page.select('#job', c.job);
    for (const [id, value] of Object.entries(c.selects)) await page.select('#' + id, value);
    for (const [id, value] of Object.entries(c.fields)) await setField(page, id, value);
    await page.select('#ranking', 'parts');
    await waitForStatus(page);
    const shown = await page.evaluate(() => [...document.querySelectorAll('.job-fields')]
      .filter((group) => !group.hidden).map((group) => group.dataset.job));
    t.check(shown.join() === c.job, c.job + ': its fields alone are shown (' + shown + ')');
    const catalogue = Buffer.from(await page.evaluate((state) => Array.from(state.catalogueBytes), state));
    const native = JSON.parse(t.designTool(c.native.concat(['--by', 'parts', '--top', '25']), catalogue).toString());
    const seen = await cards(page);
    const wanted = native.designs.slice(0, 3);
    const missing = seen.flatMap((card, i) => c.words(wanted[i]).filter((words) => !card.text.includes(words)));
    t.check(wanted.length === 3 && seen.length === 3 &&
      seen.every((card, i) => card.upper === wanted[i].upper && card.middle === wanted[i].middle &&
        card.lower === wanted[i].lower) && missing.length === 0,
    c.job + ': the best three as the native design tool ranks them, in words (' +
      JSON.stringify(seen.map((card) => [card.upper, card.middle, card.lower].filter(Boolean).join('/'))) +
      ', missing ' + JSON.stringify(missing) + ')');
    t.check(seen.every((card) => card.space === 'http://www.w3.org/2000/svg' && c.drawn(card.labels)),
      c.job + ': its circuit drawn as SVG elements (' + JSON.stringify(seen[0].labels) + ')');
    t.check((await t.text(page, '#answer-key')) === 'Ranked by the fewest resistors, then the smallest error.' &&
      await page.$eval('#program-offer', (offer) => offer.hidden),
    c.job + ': the key said, and no program run offered for it');
    await t.shots(page, 'job-' + c.job);

    // The link alone, in a browser that never saw the page.
    const link = await page.evaluate(() => location.href);
    const ids = ['job'].concat(Object.keys(c.fields), Object.keys(c.selects));
    const typed = await fieldsOf(page, ids);
    const answer = await t.text(page, '#answer');
    const other = await t.openPage(DESKTOP, link);
    await waitForAnswer(other);
    const linked = await fieldsOf(other, ids);
    t.check(linked.join('|') === typed.join('|') && (await t.text(other, '#answer')) === answer &&
      !link.includes('vin=12') && link.includes('job=' + c.job),
    c.job + ': the link reopens the same job, fields and answer, without the other jobs\' fields (' +
      linked.join('|') + ')');
    await other.close();

    for (const [id, value, words] of c.bad) {
      const before = await page.$eval('#' + id, (field) => field.value);
      await page.$eval('#' + id, (field, v) => { field.value = v; }, value);
      await page.$eval('#status', (status) => { status.textContent = 'untouched'; });
      await page.focus('#' + id);
      await page.keyboard.press('Enter');
      const marked = await page.$eval('#' + id, (field) => {
        const note = document.getElementById(field.id + '-problem');
        return {invalid: field.getAttribute('aria-invalid'), note: note ? note.textContent : '',
          focused: document.activeElement === field, status: document.getElementById('status').textContent};
      });
      t.check(marked.invalid === 'true' && marked.note.includes(words) && marked.focused && marked.status === 'untouched',
        c.job + ': field ' + id + ' = ' + JSON.stringify(value) + ': marked, "' + marked.note + '", and no run');
      await setField(page, id, before);
      await waitForAnswer(page);
    }
  }

  // A value the fields take and the tool does not: its message in the
  // page's words, naming the field.
  await page.select('#job', 'feedback');
  await waitForStatus(page);
  await setField(page, 'fb-vref', '1e-50');
  await page.waitForFunction(() => /^Stopped/.test(document.getElementById('status').textContent) &&
    document.body.dataset.answer === 'fresh');
  const said = await t.text(page, '#message');
  t.check(said.startsWith('Reference voltage \'0.000') && said.includes('\': must be above 0') &&
    !said.includes('--') &&
    !said.includes('merantok') && (await t.text(page, '#answer')) === '',
  'feedback: the tool\'s message in the page\'s words, and no answer (' + said + ')');
  await setField(page, 'fb-vref', '1.25 V');
  await page.select('#job', 'range');
  await waitForStatus(page);

  // Nothing passes: why, from the native tool's diagnosis.
  await setField(page, 'rg-deviation', '1');
  await waitForStatus(page);
  const catalogue = Buffer.from(await page.evaluate((state) => Array.from(state.catalogueBytes), state));
  const failed = JSON.parse(t.designTool(JOBS[1].native.map((a) => (a === '10' ? '1' : a))
    .concat(['--by', 'parts', '--top', '25']), catalogue).toString()).diagnosis;
  const why = await t.text(page, '#answer');
  const counts = Object.values(failed.rejected).filter((n) => n > 0)
    .map((n) => n.toLocaleString('en') + ' turned away by');
  const misses = await page.$$eval('#answer .near-misses li', (items) => items.map((item) => item.textContent));
  t.check(why.startsWith('No design passes every limit.') && counts.length > 0 &&
    counts.every((words) => why.includes(words)) && misses.length === failed.near_misses.length &&
    misses.every((miss) => miss.includes('it passes with')) && misses[0].includes('below full scale at most ' +
      Number((failed.near_misses[0].pass_with * 100).toPrecision(6)) + ' %'),
  'range: nothing passes, the diagnosis in words (' + (misses[0] || why) + ')');

  // Back to the divider: its answer and the program's run as before.
  await page.select('#job', 'divider');
  await waitForStatus(page);
  t.check((await t.text(page, '#answer h3')).startsWith('1. Upper') &&
    (await t.text(page, '#answer-key')).startsWith('Ranked by the fewest resistors among the dividers') &&
    !(await page.$eval('#program-offer', (offer) => offer.hidden)),
  'divider again: its answer, and the program\'s run offered');
  await page.close();
}

// The parts on hand and the values on the board, for the divider and for a
// job: the ranking is the native design tool's with --stock, --reuse and
// --by new, each answer names its new values, the link holds them, and a
// board list that does not read is marked.
const OWN = '1000\n1000\n2200\n3300\n4700\n10000\nP250\nT1\n';
const NAMES = {1000: '1 kΩ', 2200: '2.2 kΩ', 3300: '3.3 kΩ', 4700: '4.7 kΩ', 10000: '10 kΩ'};
const newWords = (values) => (values.length === 0 ? 'Nothing new: every value is on the board already.'
  : 'New to the board: ' + values.map((value) => NAMES[value]).join(', ') + '.');

export async function partsChecks(t) {
  const page = await t.openPage();
  await page.click('#catalogue-details summary');
  await t.setCatalogue(page, OWN);
  await setField(page, 'vin', '12');
  await setField(page, 'vout', '6');
  await setField(page, 'accuracy', '5');
  await page.click('#no-load');
  await page.select('#paralleling', 'y');
  await page.click('#stock');
  await setField(page, 'reuse', '1k, 4k7');
  await page.select('#ranking', 'new');
  await waitForStatus(page);
  const rset = Buffer.from(OWN.replace(/\n/g, '\r\n'));
  const divider = JSON.parse(t.designTool(['--vin', '12', '--vout', '6', '--deviation', '5', '--load', 'none',
    '--ri-max', '10k', '--ri-min', '100', '--parallel', '--stock', '--reuse', '1k,4k7', '--by', 'new', '--top', '25'],
  rset).toString()).results;
  // Without the stock a pair of one value listed once is there.
  const unlimited = JSON.parse(t.designTool(['--vin', '12', '--vout', '6', '--deviation', '5', '--load', 'none',
    '--ri-max', '10k', '--ri-min', '100', '--parallel', '--by', 'parts', '--top', '1000'], rset).toString()).results;
  const doubled = (line) => /2200\|\|2200|3300\|\|3300|4700\|\|4700|10000\|\|10000/.test(line);
  const listed = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
  const first = await t.text(page, '#answer .answer-card');
  // (1000||1000) takes both 1000s of the stock; no pair of one 2200 is there.
  t.check(divider.length > 0 && listed.join('\n') === divider.map((r) => r.line).join('\n') &&
    unlimited.some((r) => doubled(r.line)) && !listed.some(doubled) && first.includes(newWords(divider[0].new_values)),
  'divider: the stock and the board ranked as natively, new values named (' + divider.length + ' rows; ' +
    newWords(divider[0].new_values) + ')');
  t.check((await t.text(page, '#answer-key')).startsWith('Ranked by the fewest values not on the board') &&
    /sized|not known/.test(await t.text(page, '#program-estimate')),
  'divider: the key said, and the program\'s report not sized from a ranking the stock filters');

  // The same board for a job.
  await page.select('#job', 'feedback');
  await setField(page, 'fb-vref', '1.25');
  await setField(page, 'fb-vout', '5');
  await setField(page, 'fb-deviation', '10');
  await setField(page, 'fb-pin-current', '');
  await setField(page, 'fb-ratio', '');
  await setField(page, 'fb-worst', '');
  await page.select('#fb-reference', 'bottom');
  await waitForStatus(page);
  const feedback = JSON.parse(t.designTool(['feedback', '--vref', '1.25', '--reference', 'bottom', '--vout', '5',
    '--deviation', '10', '--parallel', '--stock', '--reuse', '1k,4k7', '--by', 'new', '--top', '25'], rset).toString())
    .designs;
  const seen = await cards(page);
  t.check(feedback.length > 0 && seen.length === Math.min(3, feedback.length) &&
    seen.every((card, i) => card.upper === feedback[i].upper && card.lower === feedback[i].lower &&
      card.text.includes(newWords(feedback[i].new_values))),
  'feedback: the stock and the board ranked as natively, new values named (' +
    JSON.stringify(seen.map((card) => card.upper + '/' + card.lower)) + ')');
  const link = await page.evaluate(() => location.href);
  const answer = await t.text(page, '#answer');
  const other = await t.openPage(DESKTOP, link);
  await waitForAnswer(other);
  t.check(link.includes('stock=1') && link.includes('reuse=') && (await t.text(other, '#answer')) === answer,
    'feedback: the link holds the stock and the board, and reopens the same answer');
  await other.close();

  // A board list that does not read, and the ranking by new values without one.
  for (const [job, value, words] of [['feedback', '1k, , 4k7', 'missing between two commas'],
    ['feedback', '1k, 5V', 'not a number'], ['feedback', '', 'the ranking by values not on the board needs them'],
    ['divider', '4k7k', 'not a number']]) {
    await page.select('#job', job);
    await page.$eval('#reuse', (field, v) => { field.value = v; }, value);
    await page.$eval('#status', (status) => { status.textContent = 'untouched'; });
    await page.focus(job === 'divider' ? '#vout' : '#fb-vout');
    await page.keyboard.press('Enter');
    const marked = await page.$eval('#reuse', (field) => ({invalid: field.getAttribute('aria-invalid'),
      note: (document.getElementById('reuse-problem') || {}).textContent || '', focused: document.activeElement === field,
      status: document.getElementById('status').textContent}));
    t.check(marked.invalid === 'true' && marked.note.includes(words) && marked.focused && marked.status === 'untouched',
      'board, ' + job + ': ' + JSON.stringify(value) + ' marked, "' + marked.note + '", and no run');
  }
  await page.close();
}
