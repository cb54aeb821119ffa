// The page's own times, several runs each: first the answer after a change
// of a field (the output voltage typed anew, the time from the keystroke to
// the new answer shown, the wait for the typing to pause included), for the
// E24 series from 100 ohms to 1 Mohm paralleled and for E96 from 100 ohms to
// 10 Mohm with parallel and series pairs; then the program's own run on the
// E96 catalogue with paralleling, from the press of Run the program to the
// report (the wait its status line shows). Usage:
//   node page_bench.mjs SITE_DIR [RUNS]
import path from 'node:path';
import {launch, makeSeries, runProgramAndWait, serve, setField, waitForAnswer} from './harness.mjs';

const siteDir = path.resolve(process.argv[2] || '.');
const runs = Number(process.argv[3] || 5);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const summary = (seconds) => 'median ' + median(seconds).toFixed(3) + ' s over ' + seconds.length + ' runs (min ' +
  Math.min(...seconds).toFixed(3) + ', max ' + Math.max(...seconds).toFixed(3) + ')';

// The answer after the output voltage is typed anew, `runs` times: the wait
// from the keystroke to the answer shown, and the design tool's part of it
// (the wait the status line shows, from the start of the answer).
async function answerAfterChange(page) {
  const waits = [], answers = [];
  for (let k = 0; k < runs; ++k) {
    // Each time another value than the last, so that every run is a change.
    const began = await page.evaluate(() => {
      const field = document.getElementById('vout');
      field.value = field.value === '5' ? '5.1' : '5';
      field.dispatchEvent(new Event('input'));
      return performance.now();
    });
    await waitForAnswer(page, 300000);
    const ended = await page.evaluate(() => performance.now());
    waits.push((ended - began) / 1000);
    const status = await page.$eval('#status', (e) => e.textContent);
    answers.push(Number(/wait of ([\d.]+) s/.exec(status)[1]));
  }
  return {waits: waits, answers: answers};
}

const {server, url} = await serve(siteDir);
const {browser, close} = await launch(600000);
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => document.body.dataset.ready === 'true', {timeout: 120000});
  for (const [id, value] of [['vin', '12'], ['vout', '5'], ['accuracy', '0.1'], ['rload', '100'], ['rimax', '10'],
    ['rimin', '0.1']]) {
    await setField(page, id, value);
  }
  await page.select('#paralleling', 'y');
  await makeSeries(page, 'E24', '100', '1M', 300000);
  const e24 = await answerAfterChange(page);
  console.log('answer after a change, E24 100..1M paralleled: ' + summary(e24.waits) + '; the design tool\'s part ' +
    summary(e24.answers));
  await page.click('#series-pairs');
  await makeSeries(page, 'E96', '100', '10M', 300000);
  const e96 = await answerAfterChange(page);
  console.log('answer after a change, E96 100..10M parallel and series pairs: ' + summary(e96.waits) +
    '; the design tool\'s part ' + summary(e96.answers));

  await page.click('#series-pairs');
  await setField(page, 'vout', '5');
  await waitForAnswer(page, 300000);
  const seconds = [];
  for (let k = 0; k < runs; ++k) {
    await runProgramAndWait(page, 300000);
    const status = await page.$eval('#status', (e) => e.textContent);
    seconds.push(Number(/wait of ([\d.]+) s/.exec(status)[1]));
    console.log(status);
  }
  console.log('page: the program\'s run, E96 100..10M paralleled, 0.1 %: ' + summary(seconds));
} finally {
  await close();
  server.close();
}
