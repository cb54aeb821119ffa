// What an engineer meets first: the page opens on a standard series with its
// answer (ranked by the fewest parts, the key said), Run in view, the worked
// example a click away; a link gives the same answer in a browser that never
// saw the page; the answer follows the fields as they are typed and says
// when it is out of date; an empty load is no load; long texts wrap; P and
// T lines take the comma where the browser's language writes one.
import fs from 'node:fs';
import path from 'node:path';
import {DESKTOP} from './context.mjs';
import {launch, makeSeries, runProgramAndWait, setField, waitForAnswer} from './harness.mjs';

// No load as the page answers the dialogue's Rload [kOhms], and the same in
// ohms for the design tool.
const NO_LOAD = '340282340000000000000000000000000000';
const NO_LOAD_OHMS = NO_LOAD + '000';

const bestLines = (page) => page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
const cards = (page) => page.$$eval('#answer .answer-card h3', (titles) => titles.map((h) => h.textContent));

// The native design tool's lines for the page's default design on a catalogue.
function nativeLines(t, rset, extra = []) {
  return JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '5', '--load', NO_LOAD_OHMS,
    '--ri-max', '10000', '--ri-min', '100', '--by', 'parts', '--top', '25'].concat(extra), rset).toString())
    .results.map((r) => r.line);
}

// Whether the page is wider than its window: a text that does not wrap.
const overflows = (page) => page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);

export async function firstChecks(t) {
  const page = await t.openPage();

  // The first screen: a series, its answer without a press, Run in view.
  const e24 = t.catalogueTool(['--series', 'E24', '--from', '100', '--to', '1M', '--power', '250']);
  const opening = await page.evaluate(() => ({
    source: document.getElementById('source').value,
    described: document.getElementById('catalogue-source').textContent,
    run: document.getElementById('run').getBoundingClientRect().toJSON(),
    ranking: document.getElementById('ranking').value,
    key: document.getElementById('answer-key').textContent,
    answer: document.getElementById('answer').textContent,
    stale: document.body.dataset.answer,
  }));
  await page.click('#catalogue-details summary');
  const opened = await t.downloadBytes(page, 'download-catalogue');
  await page.click('#catalogue-details summary');
  t.check(opening.source === 'series' && opened.equals(e24) &&
    opening.described.startsWith('E24 from 100 Ω to 1 MΩ: 97 values, P250 (250 mW per resistor), T5 (5 %)'),
  'first screen: the E24 series from 100 Ω to 1 MΩ, as the catalogue tool makes it (' + opening.described + ')');
  t.check(opening.run.top >= 0 && opening.run.bottom <= DESKTOP.height,
    'first screen: Run in view at 1280×900 (' + Math.round(opening.run.top) + ' to ' + Math.round(opening.run.bottom) +
    ' px)');
  const shown = await bestLines(page);
  t.check(opening.ranking === 'parts' && opening.stale === 'fresh' && shown.length === 25 &&
    shown.join('\n') === nativeLines(t, e24).join('\n') &&
    opening.key === 'Ranked by the fewest resistors among the dividers that pass every limit, then the smallest error.',
  'first screen: answered without a press, by the fewest parts then the error, the key above (' + opening.key + ')');
  t.check(opening.answer.includes('with no load') && (await page.$$eval('#answer svg', (all) =>
    all.every((svg) => svg.querySelectorAll('rect').length === 2))), 'first screen: no load unless one is asked for');
  await t.shots(page, 'first-screen');
  // As the fields are typed: the answer shown is marked out of date at the
  // first key, and the new one replaces it without a press.
  await page.click('#vout', {clickCount: 3});
  await page.keyboard.type('3');
  const marked = await page.evaluate(() => ({stale: document.getElementById('answer').classList.contains('stale'),
    note: document.getElementById('answer-stale').hidden ? '' : document.getElementById('answer-stale').textContent}));
  await page.keyboard.type('.3');
  await waitForAnswer(page);
  const typed = await page.evaluate(() => ({stale: document.getElementById('answer').classList.contains('stale'),
    note: document.getElementById('answer-stale').hidden, answer: document.getElementById('answer').textContent}));
  const expected = JSON.parse(t.designTool(['--vin', '12', '--vout', '3.3', '--deviation', '5', '--load', NO_LOAD_OHMS,
    '--ri-max', '10000', '--ri-min', '100', '--by', 'parts', '--top', '25'], e24).toString()).results;
  t.check(marked.stale && marked.note.startsWith('Out of date'), 'typing: the answer shown is marked out of date (' +
    marked.note + ')');
  t.check(!typed.stale && typed.note && typed.answer.includes('against 3.3 V') &&
    (await bestLines(page)).join('\n') === expected.map((r) => r.line).join('\n'),
  'typing: the answer for 3.3 V follows, unmarked, without a press');
  // A field that does not read: the mark stays and says so.
  await page.click('#vin', {clickCount: 3});
  await page.keyboard.type('12x');
  await page.waitForFunction(() => document.getElementById('vin').getAttribute('aria-invalid') === 'true', {timeout: 5000});
  t.check((await t.text(page, '#answer-stale')).includes('a field does not read') &&
    await page.$eval('#answer', (a) => a.classList.contains('stale')), 'typing: a field that does not read keeps the mark');
  await page.keyboard.press('Backspace');
  await waitForAnswer(page);
  await setField(page, 'vout', '5');
  await waitForAnswer(page);
  // The worked example, one click away.
  await page.click('#sample');
  await waitForAnswer(page);
  const example = fs.readFileSync(path.join(t.examplesDir, 'rset.in'));
  const exampleLines = await bestLines(page);
  const exampleSaid = await t.text(page, '#catalogue-source');
  t.check(exampleLines.length > 0 && exampleLines.join('\n') === nativeLines(t, example).join('\n') &&
    exampleSaid.startsWith('The worked example: 5 values, P250'),
  'worked example: one click, and its answer (' + exampleSaid + ' ' + exampleLines.length + ' lines)');

  // A change while the program runs: marked until the run is over, then
  // answered, and the program's results (of the design before) go.
  await page.select('#paralleling', 'y');
  await waitForAnswer(page);
  await page.evaluate(() => {
    document.getElementById('run-program').click();
    const field = document.getElementById('accuracy');
    field.value = '2';
    field.dispatchEvent(new Event('input'));
  });
  const during = await page.evaluate(() => document.body.dataset.answer);
  await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent) ||
    /^Ranked/.test(document.getElementById('status').textContent), {timeout: 60000});
  await waitForAnswer(page);
  const afterRun = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '2', '--load', NO_LOAD_OHMS,
    '--ri-max', '10000', '--ri-min', '100', '--parallel', '--by', 'parts', '--top', '25'], example).toString()).results;
  t.check(during === 'stale' && await page.$eval('#download-report', (link) => link.hidden) &&
    (await bestLines(page)).join('\n') === afterRun.map((r) => r.line).join('\n'),
  'typing during a run: marked until the run is over, then answered, the run\'s results gone');
  await page.select('#paralleling', 'n');
  await setField(page, 'accuracy', '5');
  await waitForAnswer(page);

  // No load: an empty field, or No load whatever the field says, is the
  // largest load the dialogue keeps finite; one more step overflows.
  const noLoad = t.runNative(example, 'n\n12\n5\n5\n' + NO_LOAD + '\n10\n0.1\n');
  const beyond = t.runNative(example, 'n\n12\n5\n5\n3.402824e35\n10\n0.1\n');
  await runProgramAndWait(page);
  const empty = await t.downloadBytes(page, 'download-report');
  await setField(page, 'rload', '47');
  await page.click('#no-load');
  await runProgramAndWait(page);
  const chosen = await t.downloadBytes(page, 'download-report');
  const lines = t.configLines(empty);
  t.check(empty.equals(noLoad.report) && chosen.equals(noLoad.report) && lines.length > 0 &&
    lines.every((line) => /Vo=(\S+)V +Voload=\1V/.test(line)) && beyond.console.includes('Floating point overflow'),
  'no load: an empty load and No load run the largest finite load, Voload = Vo on every line (' + lines.length + ')');
  // A bare load is the kilohms its label shows.
  await page.click('#no-load');
  await setField(page, 'rload', '100');
  await runProgramAndWait(page);
  const labelled = (await t.downloadBytes(page, 'download-report')).toString('latin1');
  t.check(labelled.includes('\r\nLOAD:100000.00 Ohms\r\n') &&
    (await page.$eval('label[for="rload"]', (label) => label.textContent)).includes('[kΩ]'),
  'load: a bare 100 is 100 kΩ, as its label says');

  // Long texts wrap: a field's message quoting a long number, a catalogue
  // line the design tool quotes.
  await setField(page, 'vin', '1'.repeat(400));
  await page.click('#run');
  await page.waitForFunction(() => document.getElementById('vin').getAttribute('aria-invalid') === 'true');
  const longField = !(await overflows(page));
  await setField(page, 'vin', '12');
  await t.setCatalogue(page, '1000\n2200\n' + '4k7'.repeat(60) + '\nP250\n');
  await waitForAnswer(page);
  const quoted = await t.text(page, '#message');
  const fits = await page.$eval('#message', (m) => m.scrollWidth <= m.clientWidth);
  t.check(longField && quoted.includes('4k7'.repeat(20)) && !(await overflows(page)) && fits,
    'long texts: a long number\'s message and a long catalogue line wrap within the page (' +
    JSON.stringify([longField, fits, quoted.slice(0, 80)]) + ')');
  await t.shots(page, 'long-message');
  await page.close();

  // The link of a series of 481 values with both kinds of pairs, opened in
  // a browser with a fresh profile: the same catalogue and the same answer.
  const linked = await t.openPage();
  await linked.select('#paralleling', 'y');
  await linked.click('#series-pairs');
  await makeSeries(linked, 'E96', '100', '10M', 120000);
  const before = {best: await bestLines(linked), cards: await cards(linked),
    described: await t.text(linked, '#catalogue-source'), link: await linked.evaluate(() => location.href)};
  await linked.close();
  const fresh = await launch();
  try {
    const other = await fresh.browser.newPage();
    await other.setViewport(DESKTOP);
    await other.goto(before.link, {waitUntil: 'load'});
    await other.waitForFunction(() => document.body.dataset.ready === 'true', {timeout: 120000});
    const after = {best: await bestLines(other), cards: await cards(other),
      described: await t.text(other, '#catalogue-source')};
    t.check(!before.link.includes('catalogue=') && before.link.includes('series=E96') &&
      before.described.includes('481 values') && after.described === before.described && after.best.length === 25 &&
      after.best.join('\n') === before.best.join('\n') && after.cards.join('|') === before.cards.join('|'),
    'link: E96 from 100 Ω to 10 MΩ with pairs, opened in a fresh profile, makes the catalogue and gives the same ' +
      'first answer (' + after.cards[0] + ')');
  } finally {
    await fresh.close();
  }

  // P and T lines as the browser's language writes decimals.
  for (const [language, comma] of [['de-DE', true], ['en-GB', false]]) {
    const own = await t.browser.createBrowserContext();
    const other = await own.newPage();
    const cdp = await other.createCDPSession();
    await cdp.send('Emulation.setUserAgentOverride', {userAgent: await t.browser.userAgent(), acceptLanguage: language});
    await other.goto(t.site.url, {waitUntil: 'load'});
    await other.waitForFunction(() => document.body.dataset.ready === 'true');
    t.check(await other.$eval('#decimal-comma', (box) => box.checked) === comma,
      'decimal comma: ' + (comma ? 'chosen' : 'not chosen') + ' where the browser\'s language is ' + language);
    await own.close();
  }
}
