// On a phone: the answer first, the plot drawn at the device's pixel ratio
// with readable text, and a tap that selects the dot under the finger and
// rings it.
import fs from 'node:fs';
import path from 'node:path';
import {PHONE} from './context.mjs';
import {runAndWait, setField} from './harness.mjs';

export async function phoneChecks(t) {
  const page = await t.openPage(PHONE);
  const catalogue = fs.readFileSync(path.join(t.examplesDir, 'catalogues', 'e12-10-1M.in'), 'latin1');
  await t.setCatalogue(page, catalogue.replace(/\r\n/g, '\n'));
  await page.select('#paralleling', 'y');
  await setField(page, 'rload', '100');
  await setField(page, 'accuracy', '2');
  await runAndWait(page);
  const native = t.runNative(catalogue, 'y\n12\n5\n2\n100\n10\n0.1\n');
  const lines = t.configLines(native.report);
  // The answer is what the phone shows after the run.
  const answerAt = await page.evaluate(() => {
    const box = document.getElementById('answer').getBoundingClientRect();
    return {top: box.top, height: window.innerHeight};
  });
  t.check(lines.length > 0 && answerAt.top >= 0 && answerAt.top < answerAt.height / 2,
    'phone: after Run the answer is on screen (top at ' + Math.round(answerAt.top) + ' px)');
  await page.screenshot({path: path.join(t.shotsDir, 'answer-phone-screen.png')});
  // In the layout itself, not only scrolled to: the answer opens the page,
  // above the design, the filters and the catalogue.
  const order = await page.evaluate(() => {
    const top = (id) => document.getElementById(id).getBoundingClientRect().top + window.scrollY;
    return {answer: top('answer'), design: top('design-section'), filters: top('filters'), catalogue: top('catalogue-section'),
      screen: window.innerHeight};
  });
  t.check(order.answer < order.screen / 2 && order.answer < order.filters && order.filters < order.design &&
    order.design < order.catalogue,
  'phone: the answer comes first in the layout, its start on the opening screen (' + JSON.stringify(order) + ')');

  // A catalogue that cannot run leaves no answer: the catalogue comes first again.
  await t.setCatalogue(page, '1000\r\n2200\r\n');
  await runAndWait(page);
  const emptyOrder = await page.evaluate(() => ['catalogue-section', 'design-section', 'answer-section']
    .map((id) => document.getElementById(id).getBoundingClientRect().top));
  t.check(emptyOrder[0] < emptyOrder[1] && emptyOrder[1] < emptyOrder[2],
    'phone: with no answer (a catalogue without P) the catalogue comes first again (' + emptyOrder.map(Math.round) + ')');
  await t.setCatalogue(page, catalogue.replace(/\r\n/g, '\n'));
  await runAndWait(page);

  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click('#run-program');
  await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent), {timeout: 60000});
  await page.click('#tab-table');
  await page.click('#make-table');
  await page.waitForFunction(() => /^Rows/.test(document.getElementById('page-info').textContent));
  await page.click('#tab-plot');
  await page.waitForFunction(() => document.getElementById('plot-legend').childElementCount > 0);
  const backing = await page.$eval('#plot', (c) => ({width: c.width, css: c.clientWidth, font: c.getContext('2d').font}));
  t.check(backing.width === Math.round(backing.css * 3) && /^1[3-9]px/.test(backing.font),
    'phone: the plot drawn at the pixel ratio with 13 px text (' + JSON.stringify(backing) + ')');

  const state = await t.pageState(page);
  const plot = await t.pageModule(page, 'plot.js');
  const dot = (k) => page.evaluate((k, state, plot) => ({k: k,
    at: plot.pixel(document.getElementById('plot'), state.points, k)}), k, state, plot);
  const k = await page.evaluate((state) => Math.floor(state.points.rows.length / 3), state);
  const first = await dot(k);
  await page.evaluate((y) => window.scrollBy(0, y - 300), first.at.y);
  const target = await dot(k);
  await page.touchscreen.tap(target.at.x, target.at.y);
  await page.waitForFunction((state) => state.plotCursor >= 0 &&
    document.getElementById('plot-line').dataset.row === String(state.points.rows[state.plotCursor]), {timeout: 5000},
  state);
  const tapped = await page.evaluate((state) => ({k: state.plotCursor, row: state.points.rows[state.plotCursor]}), state);
  const tappedAt = await dot(tapped.k);
  const ring = await page.evaluate((k, state, plot) => {
    const canvas = document.getElementById('plot');
    const box = canvas.getBoundingClientRect();
    const p = plot.pixel(canvas, state.points, k);
    const ratio = canvas.width / box.width;
    const data = canvas.getContext('2d').getImageData(Math.round((p.x - box.left + 7) * ratio),
      Math.round((p.y - box.top) * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, tapped.k, state, plot);
  t.check(Math.hypot(tappedAt.at.x - target.at.x, tappedAt.at.y - target.at.y) < 1.5 &&
    (await t.text(page, '#plot-line')) === lines[tapped.row] && ring[0] > 120 && ring[1] < 90,
  'phone: a tap on dot ' + k + ' selects the dot there (' + tapped.k + '), shows its line and rings it (' + ring + ')');
  await page.screenshot({path: path.join(t.shotsDir, 'plot-phone-screen.png')});
  await page.close();
}
