// The page in a real browser: the site served on 127.0.0.1, driven by
// puppeteer-core in headless Chromium, its results compared with the native
// program's. Usage:
//   node browser_test.mjs SITE_DIR NATIVE_PROGRAM EXAMPLES_DIR SHOTS_DIR
// CHROMIUM names the browser (default: chromium on PATH).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launch, runAndWait, serve, setField} from './harness.mjs';

const [siteArg, nativeProgram, examplesDir, shotsDir] = process.argv.slice(2);
const nativeReportTool = path.join(path.dirname(nativeProgram), '..', 'report_tool', 'merantok-report');
const siteDir = path.resolve(siteArg || '.');
if (!shotsDir) {
  console.error('usage: node browser_test.mjs SITE_DIR NATIVE_PROGRAM EXAMPLES_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shotsDir, {recursive: true});

const {server, url} = await serve(siteDir);
// ---- the native program, for the bytes to compare with ----

function runNative(rset, answers) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'merantok-native-'));
  fs.writeFileSync(path.join(dir, 'rset.in'), rset);
  const run = spawnSync(path.resolve(nativeProgram), [], {cwd: dir, input: answers, maxBuffer: 1 << 30});
  const reportFile = path.join(dir, 'rcon.txt');
  const report = fs.existsSync(reportFile) ? fs.readFileSync(reportFile) : null;
  fs.rmSync(dir, {recursive: true, force: true});
  return {status: run.status, console: run.stdout.toString('latin1'), report: report};
}

const {browser, close} = await launch();

let failures = 0;
const begun = Date.now();
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + ' [' + ((Date.now() - begun) / 1000).toFixed(1) + ' s]');
  if (!ok) ++failures;
}

async function openPage(width = 1200, height = 900) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, 'page error: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') check(false, 'console error: ' + message.text());
  });
  await page.setViewport({width: width, height: height});
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

async function setCatalogue(page, text) {
  await page.$eval('#catalogue', (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event('input'));
  }, text);
}

// Saves a download link's file as a user would, and reads it back.
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'merantok-downloads-'));
const cdp = await browser.target().createCDPSession();
await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
async function downloadBytes(page, id) {
  const name = await page.$eval('#' + id, (link) => link.getAttribute('download'));
  const file = path.join(downloads, name);
  fs.rmSync(file, {force: true});
  await page.click('#' + id);
  for (let wait = 0; wait < 200 && !fs.existsSync(file); ++wait) await new Promise((r) => setTimeout(r, 50));
  return fs.readFileSync(file);
}

async function shot(page, name) {
  await page.screenshot({path: path.join(shotsDir, name + '.png'), fullPage: true});
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

try {
  // 1. The worked example: the same report bytes as the native program.
  {
    const page = await openPage();
    await runAndWait(page);
    const native = runNative(fs.readFileSync(path.join(examplesDir, 'rset.in')),
      fs.readFileSync(path.join(examplesDir, 'answers.txt')));
    const report = await downloadBytes(page, 'download-report');
    check(native.report !== null && report.equals(native.report), 'worked example: rcon.txt is byte-identical to the native program\'s');
    const consoleBytes = await downloadBytes(page, 'download-console');
    check(consoleBytes.toString('latin1') === native.console.replace(/merantok/g, 'merantok'),
      'worked example: the console transcript is the native program\'s');
    check((await text(page, '#status')).includes('exit status 0'), 'worked example: exit status 0');
    await shot(page, 'console');
    await page.setViewport({width: 390, height: 844});
    await shot(page, 'phone');
    await page.close();
  }

  // 2. A catalogue error shows the program's own message and the advice.
  {
    const page = await openPage();
    const rset = '1000\r\n4k7\r\nP250\r\n';
    await setCatalogue(page, rset.replace(/\r\n/g, '\n'));
    await runAndWait(page);
    const native = runNative(rset, 'n\n12\n5\n5\n100\n10\n0.1\n');
    const message = await text(page, '#message');
    const expected = /Exception [^\r]*\.\r\n?|Exception .*\n.*/.exec(native.console)[0]
      .replace(/in module \S+ at [0-9A-F]{8}/, 'in module merantok.js at ADDR');
    check(message.replace(/at [0-9A-F]{8}/, 'at ADDR') + '' === expected.replace(/\r?$/, '').trimEnd(),
      'catalogue error: the page shows the program\'s message (' + JSON.stringify(message) + ')');
    check(await page.$eval('#message-box', (box) => !box.hidden), 'catalogue error: the message box is shown');
    check((await text(page, '#advice')).includes('whole number of ohms'), 'catalogue error: the README\'s advice is beside it');
    await shot(page, 'catalogue-error');

    // The catalogue tool's check names the line and what to write; its fix
    // puts it right, and the run then goes through.
    await page.click('#check-catalogue');
    await page.waitForFunction(() => !document.getElementById('check-findings').hidden);
    const findings = await text(page, '#check-findings');
    check(findings.includes("rset.in:2: '4k7' has a unit or multiplier") && findings.includes('write 4700'),
      'check: the finding names line 2 and the fix (' + JSON.stringify(findings) + ')');
    await page.click('#fix-catalogue');
    await page.waitForFunction(() => document.getElementById('catalogue').value.includes('4700'));
    await runAndWait(page);
    check((await text(page, '#status')).includes('exit status 0'), 'fix: the fixed catalogue runs');
    await shot(page, 'check');
    await page.close();
  }

  // 3. A large catalogue: the progress bar moves, Cancel stops the run, and
  // the page runs again afterwards.
  {
    const page = await openPage();
    await page.click('#maker summary');
    await page.select('#series', 'E96');
    await setField(page, 'from', '100');
    await setField(page, 'to', '10M');
    await page.click('#make');
    await page.waitForFunction(() => document.getElementById('catalogue-source').textContent.startsWith('Made'));
    check((await text(page, '#catalogue-source')).includes('481 values'), 'maker: E96 from 100 to 10M has 481 values');
    await page.select('#paralleling', 'y');
    await setField(page, 'accuracy', '0.3');
    await page.click('#run');
    await page.waitForFunction(() => document.getElementById('progress').value > 0, {timeout: 60000});
    const first = await page.$eval('#progress', (p) => p.value);
    await page.waitForFunction((v) => document.getElementById('progress').value > v, {timeout: 60000}, first);
    const second = await page.$eval('#progress', (p) => p.value);
    check(second > first && second < 100, 'large run: the progress bar moves (' + first + ' % then ' + second + ' %)');
    const counted = await text(page, '#status');
    check(/[1-9][\d,]* accepted so far/.test(counted), 'large run: the count grows (' + counted + ')');
    await shot(page, 'progress');
    await page.click('#cancel');
    check((await text(page, '#status')).startsWith('Cancelled'), 'large run: Cancel stops it');
    check(await page.$eval('#run', (b) => !b.disabled), 'large run: Run is offered again');
    await page.waitForFunction(() => !document.getElementById('cancel').disabled || true);
    // The worker was replaced: a small run still works.
    await page.click('#sample');
    await page.select('#paralleling', 'n');
    await setField(page, 'accuracy', '5');
    await runAndWait(page);
    check((await text(page, '#status')).includes('1 configurations'), 'after Cancel: the next run works');
    await page.close();
  }

  // 4. Sorting, ranking and the plot.
  {
    const page = await openPage();
    const catalogue = fs.readFileSync(path.join(examplesDir, 'catalogues', 'e24-10-1M.in'), 'latin1');
    await setCatalogue(page, catalogue.replace(/\r\n/g, '\n'));
    await page.select('#paralleling', 'y');
    await setField(page, 'accuracy', '1');
    await setField(page, 'rimax', '100');
    await setField(page, 'rimin', '0.01');
    const started = Date.now();
    await runAndWait(page);
    const rows = Number((await text(page, '#status')).match(/([\d,]+) configurations/)[1].replace(/,/g, ''));
    check(rows === 49923, 'medium run: ' + rows + ' configurations in ' + (Date.now() - started) + ' ms');

    await page.click('#tab-table');
    await page.waitForFunction(() => document.querySelectorAll('#all-table tr').length > 1);
    const riColumn = 6;
    const column = () => page.$$eval('#all-table tr', (trs, c) => trs.slice(1).map((tr) => Number(tr.cells[c].textContent)), riColumn);
    const sortBy = async () => {
      await page.$$eval('#all-table th button', (buttons, c) => buttons[c].click(), riColumn);
      await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent));
    };
    await sortBy();
    const up = await column();
    check(up.length === 50 && up.every((v, i) => i === 0 || up[i - 1] <= v), 'table: sorted by Ri ascending');
    await sortBy();
    const down = await column();
    check(down.every((v, i) => i === 0 || down[i - 1] >= v) && down[0] >= up[up.length - 1], 'table: again, descending');
    await page.click('#next-page');
    await page.waitForFunction(() => /^Rows 51/.test(document.getElementById('page-info').textContent));
    check(true, 'table: the next page');
    await shot(page, 'table');

    await page.click('#tab-best');
    await page.waitForFunction(() => document.querySelectorAll('#best-table tr').length > 1);
    const errors = await page.$$eval('#best-table tr', (trs) => trs.slice(1).map((tr) => Math.abs(Number(tr.cells[4].textContent))));
    check(errors.length === 25 && errors.every((v, i) => i === 0 || errors[i - 1] <= v), 'best: ranked by the loaded error');
    await page.click('#best-singles');
    await page.click('#best-apply');
    await page.waitForFunction(() => [...document.querySelectorAll('#best-table td.name')].every((td) => !td.textContent.includes('||')));
    const singles = await page.$$eval('#best-table tr', (trs) => trs.length - 1);
    check(singles > 0, 'best: filtered to single resistors (' + singles + ' rows)');
    await shot(page, 'best');

    // The CSV is the report tool's, byte for byte.
    await page.click('#make-csv');
    await page.waitForFunction(() => !document.getElementById('download-csv').hidden);
    const csv = await downloadBytes(page, 'download-csv');
    const report = await downloadBytes(page, 'download-report');
    const reportFile = path.join(downloads, 'native-rcon.txt');
    fs.writeFileSync(reportFile, report);
    const nativeCsv = spawnSync(path.resolve(nativeReportTool), ['csv', reportFile], {maxBuffer: 1 << 30}).stdout;
    check(csv.equals(nativeCsv), 'csv: the same bytes as the native merantok-report csv (' + csv.length + ' bytes)');

    await page.click('#tab-plot');
    await page.waitForFunction(() => document.getElementById('plot-legend').childElementCount > 0);
    const inked = await page.$eval('#plot', (canvas) => {
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let coloured = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] !== data[i + 2]) ++coloured;
      return coloured;
    });
    check(inked > 100, 'plot: dots drawn (' + inked + ' coloured pixels)');
    // Point at a drawn dot: the one in the middle of the report.
    const spot = await page.evaluate(() =>
      merantokPlot.pixel(document.getElementById('plot'), points, Math.floor(points.rows.length / 2)));
    await page.mouse.move(spot.x, spot.y);
    await page.waitForFunction(() => /^UpperR/.test(document.getElementById('plot-line').textContent), {timeout: 5000});
    check(true, 'plot: pointing at a dot shows its line (' + (await text(page, '#plot-line')) + ')');
    // The keyboard way: focus the plot and step to a dot.
    await page.$eval('#plot-line', (p) => { p.textContent = ''; });
    await page.focus('#plot');
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => /^UpperR/.test(document.getElementById('plot-line').textContent), {timeout: 5000});
    check(true, 'plot: the arrow keys step to a dot and show its line');
    await shot(page, 'plot');
    await page.close();
  }
} catch (error) {
  check(false, 'the test stopped: ' + error.stack);
} finally {
  await close();
  server.close();
  fs.rmSync(downloads, {recursive: true, force: true});
}
console.log(failures === 0 ? 'browser: all checks passed' : 'browser: ' + failures + ' checks failed');
process.exit(failures === 0 ? 0 : 1);
