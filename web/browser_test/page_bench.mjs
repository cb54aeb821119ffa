// The page's own time for the program's run: a catalogue the page makes,
// paralleling and the six design values, timed by the page from the press of
// Run the program to the report (the wait its status line shows), several
// times. Usage:
//   node page_bench.mjs SITE_DIR [RUNS]
import path from 'node:path';
import {launch, makeSeries, runProgramAndWait, serve, setField} from './harness.mjs';

const siteDir = path.resolve(process.argv[2] || '.');
const runs = Number(process.argv[3] || 5);
const {server, url} = await serve(siteDir);
const {browser, close} = await launch();
try {
  const page = await browser.newPage();
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  await makeSeries(page, 'E96', '100', '10M');
  await page.select('#paralleling', 'y');
  for (const [id, value] of [['vin', '12'], ['vout', '5'], ['accuracy', '0.1'], ['rload', '100'],
    ['rimax', '10'], ['rimin', '0.1']]) {
    await setField(page, id, value);
  }
  const seconds = [];
  for (let k = 0; k < runs; ++k) {
    await runProgramAndWait(page, 300000);
    const status = await page.$eval('#status', (e) => e.textContent);
    seconds.push(Number(/wait of ([\d.]+) s/.exec(status)[1]));
    console.log(status);
  }
  seconds.sort((a, b) => a - b);
  console.log('page: median ' + seconds[Math.floor(seconds.length / 2)].toFixed(2) + ' s over ' + runs +
    ' runs (min ' + seconds[0].toFixed(2) + ', max ' + seconds[seconds.length - 1].toFixed(2) + ')');
} finally {
  await close();
  server.close();
}
