// What the page used to get wrong, each held to the native programs: a
// cancelled table build, the P and T lines the program keeps, line ends put
// right without touching other bytes, a binary file, the dissipation's
// digits, the limits a made series writes, the decimal comma, the plot's
// ticks, gigaohms, the console's echo of the answers, and the page's own
// words for the tools' complaints.
import fs from 'node:fs';
import path from 'node:path';
import {makeSeries, runProgramAndWait, setField, waitForAnswer} from './harness.mjs';
import {echoed} from './site_checks.mjs';

const ANSWERS = 'y\n12\n5\n1\n100\n100\n0.01\n';

// A tick is round when it is a whole multiple of a step of 1, 2 or 5 times
// a power of ten that all the ticks share.
function roundTicks(values) {
  if (values.length < 2) return false;
  const step = values[1] - values[0];
  const scale = 10 ** Math.floor(Math.log10(step));
  const shape = Math.round(step / scale);
  return [1, 2, 5].includes(shape) && Math.abs(step / scale - shape) < 1e-9 &&
    values.every((v) => Math.abs(v / step - Math.round(v / step)) < 1e-6);
}

export async function defectChecks(t) {
  const page = await t.openPage();
  await page.click('#catalogue-details summary');
  const state = await t.pageState(page);

  // A table build cancelled: the report stays with the results shown, and
  // the table can be made from it after all.
  const e24 = fs.readFileSync(path.join(t.examplesDir, 'catalogues', 'e24-10-1M.in'));
  await t.setCatalogue(page, e24.toString('latin1').replace(/\r\n/g, '\n'));
  for (const [id, value] of [['rload', '100'], ['accuracy', '1'], ['rimax', '100'], ['rimin', '0.01']]) {
    await setField(page, id, value);
  }
  await page.select('#paralleling', 'y');
  await runProgramAndWait(page);
  const native = t.runNative(e24, ANSWERS);
  const lines = t.configLines(native.report);
  await page.click('#tab-table');
  await page.evaluate(() => {
    document.getElementById('make-table').click();
    document.getElementById('cancel').click();
  });
  await page.waitForFunction(() => /^Cancelled/.test(document.getElementById('status').textContent));
  await page.waitForFunction(() => !document.getElementById('make-table').hidden);
  const kept = await page.evaluate(() => ({best: document.querySelectorAll('#best-table tr').length,
    report: !document.getElementById('download-report').hidden}));
  await page.click('#make-table');
  await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent));
  const total = await page.evaluate((state) => state.tableState.total, state);
  await page.click('#make-csv');
  await page.waitForFunction(() => !document.getElementById('download-csv').hidden);
  const csv = await t.downloadBytes(page, 'download-csv');
  t.check(kept.best > 1 && kept.report && total === lines.length && csv.equals(t.reportTool(['csv'], native.report)),
    'cancelled table build: the report is kept, the table made after all holds its ' + total + ' lines');

  // Plot ticks at round values.
  await page.click('#tab-plot');
  await page.waitForFunction(() => document.getElementById('plot-legend').childElementCount > 0);
  const plot = await t.pageModule(page, 'plot.js');
  const ticks = await page.evaluate((state, plot) => plot.axisTicks(document.getElementById('plot'), state.points),
    state, plot);
  t.check(roundTicks(ticks.error) && ticks.ri.length >= 2 && ticks.ri.every((label) => /^[125]0*[kMG]?$/.test(label)),
    'plot: ticks at round values (' + JSON.stringify(ticks) + ')');
  await page.click('#tab-console');

  // The dissipation in the answer has the digits of the design tool's JSON,
  // for a pair as for a single.
  await page.select('#ranking', 'error');
  await waitForAnswer(page);
  const first = await t.text(page, '#answer .answer-card');
  const row = JSON.parse(t.designTool(['--vin', '12', '--vout', '5', '--deviation', '1', '--load', '100k',
    '--ri-max', '100k', '--ri-min', '10', '--parallel', '--top', '1', '--by', 'error'], e24)
    .toString()).results[0];
  const mw = (w) => (Number(w) * 1000).toFixed(3) + ' mW';
  t.check(/[(|]/.test(row.upper + row.lower) &&
    first.includes('upper ' + mw(row.p_upper_w) + ', lower ' + mw(row.p_lower_w)),
  'dissipation: the answer\'s digits are the design tool\'s (' + row.upper + ' over ' + row.lower + ': ' +
    row.p_upper_w + ' W, ' + row.p_lower_w + ' W)');
  await page.select('#paralleling', 'n');
  for (const [id, value] of [['accuracy', '5'], ['rimax', '10'], ['rimin', '0.1']]) await setField(page, id, value);

  // P and T: the last line of each counts, with an exponent as the program
  // reads it.
  const limits = '1000\r\n2200\r\n3300\r\n4700\r\nP500\r\nT5\r\nP25e1\r\nT1e0\r\n';
  await t.setCatalogue(page, limits.replace(/\r\n/g, '\n'));
  await runProgramAndWait(page);
  const said = await t.text(page, '#catalogue-source');
  const design = await page.evaluate((state) => state.designAnswer.design, state);
  const report = await t.downloadBytes(page, 'download-report');
  t.check(said.includes('P25e1 (250 mW per resistor), T1e0 (1 %)') && design.pmax_w === 0.25 &&
    design.tolerance_pct === 1 && report.equals(t.runNative(limits, 'n\n12\n5\n5\n100\n10\n0.1\n').report) &&
    (await t.text(page, '#answer')).includes('of 250 mW allowed'),
  'P and T: the last lines count, exponents read, as the program reads them (' + said + ')');

  // The decimal comma: P and T lines read with it by the page and its
  // programs, as the native program reads them in a comma locale.
  const comma = t.commaLocale();
  if (comma) {
    const commaLimits = '1000\r\n2200\r\n3300\r\n4700\r\nP2,5e2\r\nT0,5\r\n';
    await page.click('#decimal-comma');
    await t.setCatalogue(page, commaLimits.replace(/\r\n/g, '\n'));
    await runProgramAndWait(page);
    const commaSaid = await t.text(page, '#catalogue-source');
    const commaReport = await t.downloadBytes(page, 'download-report');
    t.check(commaSaid.includes('P2,5e2 (250 mW per resistor), T0,5 (0,5 %)') &&
      commaReport.equals(t.runNative(commaLimits, 'n\n12\n5\n5\n100\n10\n0.1\n', comma).report),
    'decimal comma: P2,5e2 and T0,5 read as the native program reads them in a comma locale (' + commaSaid + ')');
    await page.click('#decimal-comma');
  } else {
    t.check(true, 'decimal comma: no comma locale can be made here for the native side (localedef de_DE)');
  }

  // A made series writes its limits plainly, with the separator chosen, and
  // its range in engineering units up to gigaohms.
  await setField(page, 'tolerance', '0.1');
  await makeSeries(page, 'E12', '100', '1G');
  const made = await page.$eval('#catalogue', (area) => area.value);
  const madeSaid = await t.text(page, '#catalogue-source');
  await page.click('#decimal-comma');
  await waitForAnswer(page);
  const madeComma = await page.$eval('#catalogue', (area) => area.value);
  const tolerances = await page.evaluate((state) => state.designAnswer.design.tolerance_pct, state);
  t.check(/\nT0\.1\r?\n/.test(made) && !made.includes('T1e-1') && /\nT0,1\r?\n/.test(madeComma) && Math.abs(tolerances - 0.1) < 1e-6 &&
    madeSaid.startsWith('E12 from 100 Ω to 1 GΩ:') && madeSaid.includes('T0.1 (0.1 %)'),
  'made series: T0.1 (T0,1 with the comma), read as 0.1 %, and a range to 1 GΩ (' + madeSaid + ')');
  await page.click('#decimal-comma');
  await setField(page, 'tolerance', '');

  // Fix line ends and the download add a CR before each bare LF and change
  // no other byte, in a file of Windows' Latin code page.
  const latin = Buffer.from([...Buffer.from('# bin '), 0x80, 0x20, 0xb5, 0x0a, ...Buffer.from('1000\n2200\nP250\nT1\n')]);
  const crlf = Buffer.from(latin.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
  fs.writeFileSync(path.join(t.work, 'latin-lf.in'), latin);
  await (await page.$('#upload')).uploadFile(path.join(t.work, 'latin-lf.in'));
  await page.waitForFunction(() => !document.getElementById('fix-line-ends').hidden);
  const offered = await t.downloadBytes(page, 'download-catalogue');
  await page.click('#fix-line-ends');
  const fixed = await t.downloadBytes(page, 'download-catalogue');
  t.check(offered.equals(crlf) && fixed.equals(crlf),
    'line ends: the download and Fix line ends put CR before LF and keep every other byte (' + fixed.length + ' bytes)');

  // A binary file is no text catalogue, and no line ends are offered for it.
  const binary = Buffer.concat([fs.readFileSync(path.resolve(t.siteDir, 'merantok-web.wasm')).subarray(0, 300),
    Buffer.from('\n1000\n')]);
  fs.writeFileSync(path.join(t.work, 'binary.in'), binary);
  await (await page.$('#upload')).uploadFile(path.join(t.work, 'binary.in'));
  await page.waitForFunction(() => !document.getElementById('catalogue-problem').hidden);
  t.check((await t.text(page, '#catalogue-problem-text')).includes('not a text catalogue') &&
    await page.$eval('#fix-line-ends', (button) => button.hidden) && (await t.text(page, '#status')).startsWith('Not run'),
  'binary file: not a text catalogue, and no line ends offered');

  // The console shows the answers given after their questions; the
  // transcript stays the program's bytes.
  await page.click('#sample');
  await runProgramAndWait(page);
  const nativeConsole = t.runNative(fs.readFileSync(path.join(t.examplesDir, 'rset.in')), 'n\n12\n5\n5\n100\n10\n0.1\n')
    .console;
  const transcript = await t.downloadBytes(page, 'download-console');
  const shown = await t.text(page, '#console');
  t.check(shown === echoed(Buffer.from(nativeConsole, 'latin1').toString('utf8'), 'n\n12\n5\n5\n100\n10\n0.1\n') &&
    shown.includes('enter input voltage[V]\r\n12\r\n') && transcript.toString('latin1') === nativeConsole,
  'console: the answers shown after their questions, the transcript the native program\'s');

  // The page's own words: the tools' complaints name its fields, not options.
  await setField(page, 'from', '1');
  await page.waitForFunction(() => document.getElementById('from').getAttribute('aria-invalid') === 'true');
  const words = await page.evaluate(() => [document.getElementById('from-problem').textContent,
    document.getElementById('maker-messages').textContent]);
  t.check(words[0].includes('E12 values are whole ohms only from 10 Ω up') && words.every((w) => !/--\w/.test(w)),
    'words: a series out of range is said in the page\'s words (' + words.join(' / ') + ')');
  const visible = await page.evaluate(() => document.body.innerText);
  t.check(!/--[a-z]/.test(visible), 'words: no command-line option anywhere on the page');
  await page.close();
}
