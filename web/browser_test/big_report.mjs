// A big report in the page: the E96 catalogue from 100 ohms to 10 Mohm with
// paralleling at a given accuracy (0.3 % gives 4.25 million lines, 532 MB),
// then a sort of the table, a ranking and the plot, each timed, and the
// page's own heap at the end. Usage: node big_report.mjs SITE_DIR [ACCURACY]
import path from 'node:path';
import {launch, runAndWait, serve, setField} from './harness.mjs';
const {server, url} = await serve(path.resolve(process.argv[2]));
const {browser, close} = await launch();
try {
  const page = await browser.newPage();
  page.on('console', (m) => console.log('console:', m.text()));
  page.on('pageerror', (e) => console.log('pageerror:', e.message));
  await page.goto(url, {waitUntil: 'load'});
  await page.click('#maker summary');
  await page.select('#series', 'E96');
  await setField(page, 'from', '100');
  await setField(page, 'to', '10M');
  await page.click('#make');
  await page.waitForFunction(() => document.getElementById('catalogue-source').textContent.startsWith('Made'));
  await page.select('#paralleling', 'y');
  await setField(page, 'accuracy', process.argv[3] || '0.3');
  const t0 = Date.now();
  await runAndWait(page, 600000);
  console.log(await page.$eval('#status', (e) => e.textContent), 'wall', Date.now() - t0);
  await page.click('#tab-table');
  let t = Date.now();
  await page.$$eval('#all-table th button', (b) => b[6].click()).catch(() => {});
  await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent), {timeout: 120000});
  await page.$$eval('#all-table th button', (b) => b[6].click());
  await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent), {timeout: 120000});
  console.log('table sort', Date.now() - t, await page.$eval('#page-info', (e) => e.textContent));
  t = Date.now();
  await page.click('#tab-best');
  await page.waitForFunction(() => document.querySelectorAll('#best-table tr').length > 1, {timeout: 120000});
  console.log('best', Date.now() - t);
  t = Date.now();
  await page.click('#tab-plot');
  await page.waitForFunction(() => document.getElementById('plot-note').textContent.length > 0, {timeout: 120000});
  console.log('plot', Date.now() - t, await page.$eval('#plot-note', (e) => e.textContent));
  const m = await page.metrics();
  console.log('page heap MB', (m.JSHeapUsedSize / 1e6).toFixed(1));
} finally {
  await close();
  server.close();
}
