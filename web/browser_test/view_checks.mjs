// A medium run (E24 paralleled): its count as the native run's, the best
// lists as the native report tool ranks them, replies matched by id, the
// table and plot made on request, the plot by pointer, tap and keys, each
// module compiled once, the policy kept, the tabs and focus by keyboard.
import fs from 'node:fs';
import path from 'node:path';
import {runAndWait, setField} from './harness.mjs';

export async function viewChecks(t) {
  t.site.hits.clear();
  const page = await t.openPage();
  const catalogue = fs.readFileSync(path.join(t.examplesDir, 'catalogues', 'e24-10-1M.in'), 'latin1');
  await t.setCatalogue(page, catalogue.replace(/\r\n/g, '\n'));
  await page.select('#paralleling', 'y');
  await page.select('#ranking', 'error');
  await setField(page, 'rload', '100');
  await setField(page, 'accuracy', '1');
  await setField(page, 'rimax', '100');
  await setField(page, 'rimin', '0.01');
  await runAndWait(page);
  const state = await t.pageState(page);
  const native = t.runNative(catalogue, 'y\n12\n5\n1\n100\n100\n0.01\n');
  const lines = t.configLines(native.report);
  const nativeBest = (args) => t.reportTool(['best'].concat(args), native.report).toString().trim().split('\n');
  // Before the program's run: the design tool's ranking, as the native
  // design tool ranks: keys printed alike go to fewer resistors, where the
  // report tool keeps the report's order.
  const first = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
  const designBest = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '1', '--load', '100k',
    '--ri-max', '100k', '--ri-min', '10', '--parallel', '--by', 'error', '--top', '25'],
  Buffer.from(catalogue, 'latin1')).toString()).results.map((row) => row.line);
  t.check(first.length === 25 && first.join('\n') === designBest.join('\n'),
    'design tool: its 25 nearest are the native design tool\'s');
  await page.click('#tab-table');
  t.check((await t.text(page, '#table-estimate')).includes('press Run the program above first') &&
    await page.$eval('#make-table', (b) => b.hidden), 'table: before the program\'s run, says where it comes from');
  await page.click('#tab-console');
  const sized = await t.text(page, '#program-estimate');
  t.check(sized.includes('more than 1,000 lines; how many, and so its size, is not known before the run') &&
    sized.includes((await page.evaluate((state) => state.designAnswer.combinations, state)).toLocaleString('en') +
      ' combinations'), 'program run: more than the design tool ranks is said so, its size unknown (' + sized + ')');
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click('#run-program');
  await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent), {timeout: 60000});
  const status = await t.text(page, '#status');
  const rows = Number(status.match(/([\d,]+) configurations/)[1].replace(/,/g, ''));
  t.check(lines.length > 1000 && rows === lines.length, 'medium run: ' + rows + ' configurations, as the native run has');

  // The best list after the run: still the design tool's ranking of the
  // same question, keys printed alike going to fewer resistors.
  const shown = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
  t.check(shown.length === 25 && shown.join('\n') === designBest.join('\n'),
    'best: after the program\'s run, the native design tool\'s 25 nearest');
  await page.click('#filters summary');
  await page.select('#ranking', 'current');
  await page.waitForFunction((first) => document.querySelector('#best-table tr:nth-child(2)')?.title === first, {}, nativeBest(['--by', 'current', '--top', '1'])[0]);
  await page.click('#best-singles');
  await page.focus('#best-spread');
  await page.keyboard.type('5.9');
  await page.keyboard.press('Enter');
  const filtered = nativeBest(['--by', 'current', '--top', '25', '--singles', '--max-spread', '5.9']);
  await page.waitForFunction((first) => document.querySelector('#best-table tr:nth-child(2)')?.title === first, {}, filtered[0]);
  const filteredShown = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => tr.title));
  t.check(filteredShown.join('\n') === filtered.join('\n'), 'filters: Enter applies singles and spread ≤ 5.9 % as the native tool does (' + filtered.length + ' rows)');
  t.check((await t.text(page, '#answer h3')).startsWith('1. Upper ' ) && await page.$$eval('#answer .answer-card', (c) => c.length) === Math.min(3, filtered.length),
    'answer: the first three of the ranking chosen');
  await t.shots(page, 'filters');

  // Two requests of one kind in flight get their own replies.
  const messages = await t.pageModule(page, 'worker_messages.js');
  const pair = await page.evaluate(async (state, {REQUEST}) => {
    const [a, b] = await Promise.all([
      state.worker.ask({type: REQUEST.best, args: ['--by', 'error', '--top', '1']}),
      state.worker.ask({type: REQUEST.best, args: ['--by', 'current', '--top', '1']})]);
    return [a.rows[0].line, b.rows[0].line];
  }, state, messages);
  t.check(pair[0] === nativeBest(['--by', 'error', '--top', '1'])[0] && pair[1] === nativeBest(['--by', 'current', '--top', '1'])[0] &&
    pair[0] !== pair[1], 'worker: two best requests in flight each get their own answer');

  // The table: offered with an estimate, made on request.
  await page.click('#tab-table');
  const estimate = await t.text(page, '#table-estimate');
  t.check(estimate.includes(lines.length.toLocaleString('en') + ' lines') && /about [\d,]+ MB/.test(estimate) &&
    await page.$$eval('#all-table tr', (trs) => trs.length) === 0, 'table: an estimate first, no rows until asked (' + estimate + ')');
  await t.shots(page, 'table-offer');
  await page.click('#make-table');
  await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent));
  const riColumn = 6;
  const column = () => page.$$eval('#all-table tr', (trs, c) => trs.slice(1).map((tr) => Number(tr.cells[c].textContent)), riColumn);
  const sortBy = async () => {
    await page.$eval('#page-info', (info) => { info.textContent = ''; });
    await page.$$eval('#all-table th button', (buttons, c) => buttons[c].click(), riColumn);
    await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent));
  };
  await sortBy();
  const up = await column();
  const nativeRi = lines.map((line) => Number(/Ri:\s*(\S+)/.exec(line)[1])).sort((a, b) => a - b);
  t.check(up.length === 50 && up.every((v, i) => Math.abs(v - nativeRi[i]) < 5e-4), 'table: sorted by Ri ascending, the native run\'s 50 lowest');
  await sortBy();
  const down = await column();
  t.check(down.every((v, i) => Math.abs(v - nativeRi[nativeRi.length - 1 - i]) < 5e-4), 'table: again, descending');
  await page.click('#next-page');
  await page.waitForFunction(() => /^Rows 51/.test(document.getElementById('page-info').textContent));
  const second = await column();
  t.check(second.every((v, i) => Math.abs(v - nativeRi[nativeRi.length - 51 - i]) < 5e-4), 'table: the next page holds rows 51 to 100');
  await t.shots(page, 'table');

  // The CSV is the report tool's, and reads back as the report's lines.
  await page.click('#make-csv');
  await page.waitForFunction(() => !document.getElementById('download-csv').hidden);
  const csv = await t.downloadBytes(page, 'download-csv');
  const csvRows = csv.toString().trim().split('\n').slice(1).map((row) => row.split(','));
  t.check(csv.equals(t.reportTool(['csv'], native.report)) && csvRows.length === lines.length &&
    csvRows.every((row, i) => lines[i].startsWith('UpperR' + row[0] + ' LowerR' + row[1] + ' ') && lines[i].includes('Ri:' + row[5])),
  'csv: the native tool\'s bytes, one row for each report line');

  // The plot: the dot pointed at shows its own line.
  await page.click('#tab-plot');
  await page.waitForFunction(() => document.getElementById('plot-legend').childElementCount > 0);
  const plot = await t.pageModule(page, 'plot.js');
  const dot = async (k) => page.evaluate((k, state, plot) => ({k: k, row: state.points.rows[k],
    at: plot.pixel(document.getElementById('plot'), state.points, k)}), k, state, plot);
  const middle = await dot(await page.evaluate((state) => Math.floor(state.points.rows.length / 2), state));
  await page.mouse.move(middle.at.x, middle.at.y);
  await page.waitForFunction((row) => document.getElementById('plot-line').dataset.row === String(row), {timeout: 5000}, middle.row);
  const pointed = await t.text(page, '#plot-line');
  // The nearest dot may be another one drawn on the same pixel: its line is
  // then the same numbers, so compare the dot that was chosen.
  const chosen = Number(await page.$eval('#plot-line', (p) => p.dataset.row));
  t.check(pointed === lines[chosen] && await page.evaluate((state) => state.plotCursor, state) >= 0,
    'plot: pointing at dot ' + middle.k + ' shows its line (' + pointed + ')');

  // The arrow keys move to the nearest dot on screen in that direction.
  const before = await page.evaluate((state) => state.plotCursor, state);
  await page.focus('#plot');
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction((k, state) => state.plotCursor !== k, {timeout: 5000}, before, state);
  const moved = await page.evaluate((from, state, plot) => {
    const {points, plotCursor} = state;
    const at = plot.pixels(document.getElementById('plot'), points);
    let best = -1, bestD = Infinity;
    for (let j = 0; j < points.rows.length; ++j) {
      const dx = at[2 * j] - at[2 * from], dy = at[2 * j + 1] - at[2 * from + 1];
      if (dx > 0 && Math.abs(dy) <= dx && dx * dx + dy * dy < bestD) {
        bestD = dx * dx + dy * dy;
        best = j;
      }
    }
    return {to: plotCursor, expected: best, row: points.rows[plotCursor]};
  }, before, state, plot);
  await page.waitForFunction((row) => document.getElementById('plot-line').dataset.row === String(row), {timeout: 5000}, moved.row);
  t.check(moved.to === moved.expected && (await t.text(page, '#plot-line')) === lines[moved.row],
    'plot: ArrowRight moves to the nearest dot to the right (' + moved.to + ') and shows its line');
  await t.shots(page, 'plot');

  // Tabs: Home and End.
  await page.focus('#tab-table');
  await page.keyboard.press('End');
  const end = await page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('Home');
  const home = await page.evaluate(() => document.activeElement.id);
  t.check(end === 'tab-plot' && home === 'tab-console', 'tabs: End and Home go to the last and first tab');

  // Each module fetched and compiled once; no policy broken, the worker's
  // included (the site is served with the policy as a header).
  const violations = await page.evaluate(async (state, {REQUEST}) =>
    [state.policyViolations, (await state.worker.ask({type: REQUEST.hello})).violations], state, messages);
  const fetched = ['/merantok-web.wasm', '/merantok-report-web.wasm', '/merantok-catalogue-web.wasm'].map((file) => t.site.hits.get(file) || 0);
  t.check(fetched[0] === 1 && fetched[1] === 1, 'worker: each WebAssembly module fetched once in the page\'s life (' + fetched + ')');
  t.check(violations[0] === 0 && violations[1] === 0, 'policy: no violation in the page or the worker (' + violations + ')');
  await page.close();
}
