// The worked example: the program's bytes as the native program's, and the
// answer first in plain words with its drawing.
import fs from 'node:fs';
import path from 'node:path';
import {runAndWait, runProgramAndWait, setField} from './harness.mjs';

// Watts as the design tool's JSON gives them, to the report's six
// decimals, in the answer's milliwatts.
const milliwatts = (watts) => (watts * 1000).toFixed(3) + ' mW';

export async function answerChecks(t) {
  const page = await t.openPage();
  const rset = fs.readFileSync(path.join(t.examplesDir, 'rset.in'));
  const native = t.runNative(rset, fs.readFileSync(path.join(t.examplesDir, 'answers.txt')));
  // The worked example, one click away, at the example's load of 100 kΩ.
  await page.click('#sample');
  await setField(page, 'rload', '100');
  await page.select('#ranking', 'error');
  // Run by the keyboard: Enter in a field runs, and focus stays where it was.
  await page.focus('#rimin');
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^Ranked/.test(document.getElementById('status').textContent) &&
    document.body.dataset.answer === 'fresh');
  t.check(await page.evaluate(() => document.activeElement.id) === 'rimin', 'Enter in a field runs the design');
  const desktopOrder = await page.evaluate(() => ['catalogue-section', 'design-section', 'answer-section', 'results']
    .map((id) => document.getElementById(id).getBoundingClientRect().top));
  t.check(desktopOrder.every((top, i) => i === 0 || top > desktopOrder[i - 1]),
    'desktop: catalogue, design, answer and results in reading order (' + desktopOrder.map(Math.round) + ')');
  await t.shots(page, 'answer');
  // The program's own run, on request: its bytes are the native program's,
  // and their count was said before within a tenth.
  const offer = await t.text(page, '#program-estimate');
  const size = /: (\d+) lines?, (\d+) bytes\./.exec(offer);
  t.check(size !== null && Number(size[1]) === t.configLines(native.report).length &&
    Math.abs(Number(size[2]) - native.report.length) <= native.report.length / 10,
  'program run: offered with the size of its report (' + offer + '; ' + native.report.length + ' bytes)');
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click('#run-program');
  await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent));
  const report = await t.downloadBytes(page, 'download-report');
  t.check(native.report !== null && report.equals(native.report),
    'worked example: rcon.txt is byte-identical to the native program\'s');
  const consoleBytes = await t.downloadBytes(page, 'download-console');
  t.check(consoleBytes.toString('latin1') === native.console, 'worked example: the console transcript is the native program\'s');

  // The answer: the native best line's numbers, in words, its dissipation
  // in the digits of the design tool's JSON.
  const best = JSON.parse(t.reportTool(['json'], t.reportTool(['best', '--top', '1'], native.report)).toString());
  const card = await t.text(page, '#answer .answer-card');
  const table = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '5', '--load', '100k',
    '--ri-max', '10k', '--ri-min', '100'], rset).toString()).results;
  const expected = ['1. Upper 4.7 kΩ, lower 3.3 kΩ', 'Output under load ' + best.voload_v.toFixed(5) + ' V',
    'an error of −2.883 % against 5 V', 'without the load ' + best.vo_v.toFixed(5) + ' V',
    (best.voload_v * (100 + best.spread_down_pct) / 100).toFixed(5) + ' V to ' +
      (best.voload_v * (100 + best.spread_up_pct) / 100).toFixed(5) + ' V',
    'Current 1.5 mA', 'Ri 1.93875 kΩ (upper ∥ lower: the source resistance the next stage sees)',
    'upper ' + milliwatts(table[0].p_upper_w) + ', lower ' + milliwatts(table[0].p_lower_w) + ' of 250 mW allowed'];
  const missing = expected.filter((words) => !card.includes(words));
  t.check(missing.length === 0, 'answer: the best divider in words (missing: ' + JSON.stringify(missing) + ')');
  t.check(!card.includes('Warning'), 'answer: no warning where the 1 % parts stay within the 5 % asked');
  const drawing = await page.$eval('#answer svg', (svg) => ({
    space: svg.namespaceURI, rects: svg.querySelectorAll('rect').length,
    labels: [...svg.querySelectorAll('text')].map((e) => e.textContent),
  }));
  t.check(drawing.space === 'http://www.w3.org/2000/svg' && drawing.rects === 3 &&
    ['4.7 kΩ', '3.3 kΩ', 'load', '100 kΩ', '12 V'].every((label) => drawing.labels.includes(label)),
  'answer: the divider drawn as SVG elements (' + JSON.stringify(drawing) + ')');
  // The answer comes before the filters and the result views.
  const order = await page.evaluate(() => {
    const at = (id) => document.getElementById(id).getBoundingClientRect().top;
    return at('answer') < at('filters') && at('filters') < at('results') && !document.getElementById('filters').open;
  });
  t.check(order, 'answer: above the filters (folded) and the result views');
  await t.shots(page, 'console');

  // Run pressed: focus stays on Run after the run.
  await page.focus('#run');
  await runAndWait(page);
  t.check(await page.evaluate(() => document.activeElement.id) === 'run', 'focus stays on Run after a run');

  // A tight accuracy with 1 % parts: the worst-case range is wider than asked.
  await page.$eval('#accuracy', (field) => { field.value = '1.1'; });
  await page.$eval('#vout', (field) => { field.value = '4.9'; });
  await runAndWait(page);
  const wide = await t.text(page, '#answer');
  const nativeWide = t.runNative(rset, 'n\n12\n4.9\n1.1\n100\n10\n0.1\n');
  const wideBest = t.reportTool(['best', '--top', '1'], nativeWide.report).toString();
  t.check(wideBest.length > 0 && wide.includes('Warning') && wide.includes('more than the 1.1 % asked'),
    'answer: a warning where the worst-case spread exceeds the accuracy asked (' + wideBest.trim() + ')');
  await t.shots(page, 'answer-warning');

  // Nothing passes: why, from the design tool's diagnosis, as the native
  // design tool finds it.
  await page.$eval('#accuracy', (field) => { field.value = '0.1'; });
  await page.$eval('#vout', (field) => { field.value = '5'; });
  await runAndWait(page);
  const why = await t.text(page, '#answer');
  const diagnosis = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '0.1', '--load', '100000',
    '--ri-max', '10000', '--ri-min', '100'], rset).toString()).diagnosis;
  const near = diagnosis.near_misses[0];
  const words = ['No divider passes every limit.',
    diagnosis.rejected.above_unloaded + ' turned away by the output without load above the window',
    diagnosis.rejected.below_loaded + ' turned away by the output under load below the window',
    'Upper 4.7 kΩ, lower 3.3 kΩ: only the output under load below the window, ' + Number(near.value.toPrecision(6)) +
      ' V against ' + Number(near.threshold.toPrecision(6)) + ' V (' + Number(near.excess_pct.toPrecision(3)) + ' % beyond)'];
  const absent = words.filter((w) => !why.includes(w));
  t.check(near.upper === '4700' && absent.length === 0 && (await t.text(page, '#status')).startsWith('Nothing passes among 25'),
    'nothing passes: the diagnosis in words (missing: ' + JSON.stringify(absent) + ')');
  await t.shots(page, 'answer-nothing-passes');

  // Series pairs: the design tool's legs, as natively.
  await page.$eval('#accuracy', (field) => { field.value = '2'; });
  await page.click('#series-pairs');
  await runAndWait(page);
  const series = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '2', '--load', '100000',
    '--ri-max', '10000', '--ri-min', '100', '--series', '--top', '25'], rset).toString()).results;
  const listed = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
  t.check(series.some((r) => r.upper.includes('+') || r.lower.includes('+')) &&
    listed.join('\n') === series.map((r) => r.line).join('\n'), 'series pairs: the ranking with series legs, as natively (' + series.length + ' rows)');
  t.check((await t.text(page, '#answer')).includes(' in series'), 'series pairs: named in words');
  // The program's report has no series pairs: its size is said without them.
  const withoutSeries = t.runNative(rset, 'n\n12\n5\n2\n100\n10\n0.1\n').report;
  const sized = /: (\d+) lines?, (\d+) bytes\./.exec(await t.text(page, '#program-estimate'));
  t.check(sized !== null && Number(sized[1]) === t.configLines(withoutSeries).length &&
    Math.abs(Number(sized[2]) - withoutSeries.length) <= withoutSeries.length / 10,
  'series pairs: the program\'s report is sized without them (' + (sized ? sized[0] : 'no size') + '; ' +
    withoutSeries.length + ' bytes natively)');

  // Without the service worker's stream (a browser without one), a report
  // above what the page holds goes to a download held by the browser, the
  // same bytes; the answer stays the design tool's.
  await page.click('#series-pairs');
  await page.$eval('#accuracy', (field) => { field.value = '5'; });
  const state = await t.pageState(page);
  const streams = await t.pageModule(page, 'stream_download.js');
  await page.evaluate((state, streams) => {
    streams.setEnabled(false);
    state.reportMemoryLimit = 100;
  }, state, streams);
  await runProgramAndWait(page);
  const streamed = await t.downloadBytes(page, 'download-report');
  const said = await t.text(page, '#status');
  t.check(streamed.equals(native.report) && said.includes('went straight to its download') &&
    (await t.text(page, '#answer')).includes('1. Upper 4.7 kΩ, lower 3.3 kΩ') &&
    (await t.text(page, '#table-estimate')).includes('more than the page holds'),
  'large report: streamed to its download byte for byte, the answer kept (' + said + ')');
  // Past the second limit the report is counted and said to be too large.
  await page.evaluate((state) => { state.reportKeepLimit = 200; }, state);
  await runProgramAndWait(page);
  const dropped = await t.text(page, '#status');
  t.check(dropped.includes('1 configurations in the report (' + native.report.length + ' bytes), more than the browser can keep') &&
    await page.$eval('#download-report', (link) => link.hidden) && (await t.text(page, '#answer')).includes('1. Upper 4.7 kΩ'),
  'huge report: counted, not kept, and said so (' + dropped + ')');
  await page.close();
}
