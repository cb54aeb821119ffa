// The page in the tools' one quantity language: its fields read by the
// tools' own scanner (a bare number in the unit the label shows), its values
// sent to the tools with their units (no note on how to write kilohms), and
// its Ri filters the report tool's, their ends excluded, given to each tool
// under its own options only.
import fs from 'node:fs';
import path from 'node:path';
import {DESKTOP} from './context.mjs';
import {runAndWait, serve, setField, waitForAnswer} from './harness.mjs';

// No load in ohms, as the page's answer of the dialogue's largest Rload.
const NO_LOAD_OHMS = '340282340000000000000000000000000000000';

const bestLines = (page) => page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));

// A field's mark and the message beside it.
const marked = (page, id) => page.$eval('#' + id, (field) => {
  const note = document.getElementById(field.id + '-problem');
  return {invalid: field.getAttribute('aria-invalid') === 'true', note: note && !note.hidden ? note.textContent : ''};
});

const setQuietly = (page, id, value) => page.$eval('#' + id, (field, v) => { field.value = v; }, value);

// Presses Run and waits for the answer, or for the field `id` to be marked.
async function runOrMark(page, id) {
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click('#run');
  await page.waitForFunction((field) => /^(Ranked|Nothing passes|Stopped)/.test(
    document.getElementById('status').textContent) || document.getElementById(field).hasAttribute('aria-invalid'),
  {}, id);
  if (!(await marked(page, id)).invalid) await waitForAnswer(page);
}

// The native design tool's lines for a question (the page's ranking, parts).
function nativeLines(t, rset, args) {
  const answer = JSON.parse(t.designTool(args.concat(['--by', 'parts', '--top', '25']), rset).toString());
  return answer.results.map((r) => r.line);
}

export async function quantityChecks(t) {
  const page = await t.openPage();
  const e24 = (power) => t.catalogueTool(['--series', 'E24', '--from', '100', '--to', '1M', '--power', power]);

  // A bare number in a field is the label's unit: 0.5 in Power [mW] is half
  // a milliwatt (which the catalogue tool would refuse bare as probably watts).
  await setField(page, 'power', '0.5');
  await page.waitForFunction(() => (document.getElementById('catalogue-source').textContent.includes('P0.5') &&
    document.body.dataset.answer === 'fresh') || document.getElementById('maker-messages').textContent !== '');
  await page.click('#catalogue-details summary');
  // The page writes the tool's P5e-1 in plain digits.
  const half = (await t.downloadBytes(page, 'download-catalogue')).toString('latin1').replace('\nP0.5\r', '\nP5e-1\r');
  await page.click('#catalogue-details summary');
  t.check(half === e24('0.5mW').toString('latin1') && (await t.text(page, '#maker-messages')) === '',
    'scanner: a bare 0.5 in Power [mW] is 0.5 mW, the catalogue the tool makes for 0.5mW');
  await setField(page, 'power', '250');
  await page.waitForFunction(() => document.getElementById('catalogue-source').textContent.includes('P250') &&
    document.body.dataset.answer === 'fresh');

  // The worked example: one divider passes, 4.7 kΩ over 3.3 kΩ, Ri 1938.75 Ω.
  const rset = fs.readFileSync(path.join(t.examplesDir, 'rset.in'));
  await page.click('#sample');
  await setField(page, 'rload', '100');
  await runAndWait(page);
  const design = ['--vin', '12', '--vout', '5', '--deviation', '5', '--load', '100k', '--ri-max', '10k'];

  // The scanner's spellings, as the tools read them; what it refuses is marked.
  const SPELLINGS = [
    // [field, text, the native tools' arguments it means, or the words of its mark]
    ['rload', 'none', ['--load', 'none']],
    ['rload', '47e3 Ω', ['--load', '47k']],
    ['best-current', '2000uA', ['--max-current', '2mA']],
    ['best-current', '1000 nA', ['--max-current', '1uA']],
    ['rload', '1m', 'is not a number'],
    ['vin', '1'.repeat(41), 'more digits'],
    ['vin', '12 A', 'is not a number'],
  ];
  for (const [id, text, meant] of SPELLINGS) {
    await setQuietly(page, id, text);
    if (typeof meant === 'string') {
      await runOrMark(page, id);
      const seen = await marked(page, id);
      t.check(seen.invalid && seen.note.includes(meant) && (await t.text(page, '#status')) === '',
        'scanner: ' + id + ' ' + JSON.stringify(text.slice(0, 12)) + ' is refused, "' + seen.note + '"');
    } else {
      await runOrMark(page, id);
      const args = design.concat(['--ri-min', '100']);
      for (let i = 0; i < meant.length; i += 2) {
        const at = args.indexOf(meant[i]);
        if (at < 0) args.push(meant[i], meant[i + 1]);
        else args[at + 1] = meant[i + 1];
      }
      const shown = await bestLines(page);
      const expected = nativeLines(t, rset, args);
      t.check(!(await marked(page, id)).invalid && shown.join('\n') === expected.join('\n'),
        'scanner: ' + id + ' ' + JSON.stringify(text) + ' reads as ' + meant.join(' ') + ' does natively (' +
        shown.length + ' rows)');
    }
    await setQuietly(page, id, {rload: '100', vin: '12', 'best-current': ''}[id]);
  }

  // Nothing passes with a bare Ri min of 0.1 (kΩ, as its label says): the
  // design tool hears 0.1k, so it adds no note on how to write kilohms.
  await setQuietly(page, 'accuracy', '0.1');
  await runAndWait(page);
  const notes = await t.text(page, '#best-messages');
  t.check((await t.text(page, '#status')).startsWith('Nothing passes') && !/a bare resistance|for kilo-ohms write/.test(notes),
    'nothing passes: no note on how to write kilohms, the page\'s values carry their units (' + notes + ')');
  await setQuietly(page, 'accuracy', '5');

  await page.click('#filters summary');
  // Ri above the one divider's own Ri: the end excluded, it does not pass.
  await setQuietly(page, 'best-ri-min', '1938.75');
  await runAndWait(page);
  t.check((await t.text(page, '#status')).startsWith('Nothing passes') && (await bestLines(page)).length === 0,
    'Ri above 1938.75 Ω: the divider of exactly that Ri is excluded, as the tools exclude the ends');
  await page.close();

  // The Ri filters and the design's window together: each tool gets its own
  // options, the design tool its window narrowed to the filters.
  const e24Bytes = e24('250');
  const series = await t.openPage();
  await series.click('#filters summary');
  const hint = await series.$eval('#filters .hint', (p) => p.textContent.replace(/\s+/g, ' '));
  t.check(!/inclusive/.test(hint) && hint.includes('the ends excluded'),
    'filters: the help says the Ri filters exclude their ends (' + hint + ')');
  await setQuietly(series, 'best-ri-min', '2k');
  await setQuietly(series, 'best-ri-max', '5000');
  await runAndWait(series);
  const both = {status: await t.text(series, '#status'), messages: await t.text(series, '#best-messages'),
    key: await t.text(series, '#answer-key'), shown: await bestLines(series)};
  const narrowed = nativeLines(t, e24Bytes, ['--vin', '12', '--vout', '5', '--deviation', '5', '--load', NO_LOAD_OHMS,
    '--ri-max', '5000', '--ri-min', '2000']);
  t.check(both.status.startsWith('Ranked') && !/twice/.test(both.messages) && narrowed.length > 0 &&
    both.shown.join('\n') === narrowed.join('\n') && both.key.includes('Ri above 2 kΩ, Ri below 5 kΩ'),
  'Ri filters with the design window: the design tool ranks within both, as natively, nothing given twice (' +
    both.shown.length + ' rows; ' + both.status + ' ' + both.messages + ')');
  await setQuietly(series, 'best-ri-max', '10M');
  await runAndWait(series);
  const wider = await bestLines(series);
  t.check(wider.join('\n') === nativeLines(t, e24Bytes, ['--vin', '12', '--vout', '5', '--deviation', '5', '--load',
    NO_LOAD_OHMS, '--ri-max', '10000', '--ri-min', '2000']).join('\n'),
  'Ri filters: one beyond the design window leaves the window as it is');
  // Filters no divider of the design could pass are marked: [above, below,
  // the field marked, the words of its mark].
  const CROSSED = [
    ['20k', '', 'best-ri-min', 'below the design\'s Ri max of 10 kΩ'],
    ['', '50', 'best-ri-max', 'above the design\'s Ri min of 100 Ω'],
    ['5k', '4k7', 'best-ri-max', 'more than Ri above'],
  ];
  for (const [above, below, id, words] of CROSSED) {
    await setQuietly(series, 'best-ri-min', above);
    await setQuietly(series, 'best-ri-max', below);
    await series.click('#run');
    const seen = await marked(series, id);
    t.check(seen.invalid && seen.note.includes(words),
      'Ri filters: above ' + JSON.stringify(above) + ', below ' + JSON.stringify(below) + ' is marked (' + seen.note + ')');
  }
  await series.close();

  // A site without the design tool: the report tool ranks the program's
  // report, and it gets the Ri filters as its own --ri-min and --ri-max.
  const bare = await serve(t.siteDir, ['/merantok-design-web.js']);
  const alone = await t.openPage(DESKTOP, bare.url);
  await alone.click('#sample');
  await setField(alone, 'rload', '100');
  await alone.click('#filters summary');
  await setQuietly(alone, 'best-ri-min', '1k');
  await setQuietly(alone, 'best-ri-max', '5000');
  await runAndWait(alone);
  const report = t.runNative(rset, 'n\n12\n5\n5\n100\n10\n0.1\n').report;
  const filtered = t.reportTool(['best', '--by', 'parts', '--top', '25', '--ri-min', '1k', '--ri-max', '5k'], report)
    .toString().split('\n').filter((line) => line !== '');
  const shownAlone = await bestLines(alone);
  t.check(filtered.length === 1 && shownAlone.join('\n') === filtered.join('\n') &&
    !/twice/.test(await t.text(alone, '#best-messages')),
  'without the design tool: the report tool\'s Ri filters, as natively (' + shownAlone.length + ' rows)');
  await setQuietly(alone, 'best-ri-min', '1938.75');
  await alone.focus('#best-ri-min');
  await alone.keyboard.press('Enter');
  await alone.waitForFunction(() => document.querySelectorAll('#best-table tr').length <= 1);
  t.check((await t.text(alone, '#answer')).includes('No configuration passes the filters chosen'),
    'without the design tool: Ri above 1938.75 Ω excludes the divider of exactly that Ri');
  await alone.close();
  bare.server.close();
}
