// The answer for big catalogues in the page: a standard series made by the
// page, paralleled, and the wait from Run to the answer as the page shows
// it, with the peak memory of the whole browser (every Chromium process,
// sampled from /proc) while it answers. Usage:
//   node answer_bench.mjs SITE_DIR [SERIES FROM TO ACCURACY]...
// (default: E96 100 10M 5, then E192 100 10M 5). With MERANTOK_BENCH_PROGRAM=1
// the program's own run follows each answer, measured the same way.
import fs from 'node:fs';
import path from 'node:path';
import {launch, makeSeries, runAndWait, serve, setField} from './harness.mjs';

// Resident memory of a process and all its descendants, in bytes.
function treeMemory(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (gone) {
      // ended meanwhile
    }
  }
  let total = 0;
  const todo = [pid];
  while (todo.length > 0) {
    const at = todo.pop();
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync('/proc/' + at + '/status', 'utf8'));
      if (rss) total += Number(rss[1]) * 1024;
    } catch (gone) {
      // ended meanwhile
    }
    todo.push(...(children.get(at) || []));
  }
  return total;
}

const args = process.argv.slice(3);
const cases = [];
for (let i = 0; i + 3 < args.length; i += 4) cases.push(args.slice(i, i + 4));
if (cases.length === 0) cases.push(['E96', '100', '10M', '5'], ['E192', '100', '10M', '5']);

// Resident memory of one process, in bytes.
function processMemory(pid) {
  try {
    return Number(/VmRSS:\s+(\d+) kB/.exec(fs.readFileSync('/proc/' + pid + '/status', 'utf8'))[1]) * 1024;
  } catch (gone) {
    return 0;
  }
}

const {server, url} = await serve(path.resolve(process.argv[2]));
// A program's run of gigabytes keeps the browser busy for minutes.
const {browser, close} = await launch(1800000);
// A run that fails still ends the browser and removes its profile.
process.on('unhandledRejection', (error) => console.log('  stopped: ' + error.message));
const pid = browser.process().pid;
const cdp = await browser.target().createCDPSession();
// The renderers: the page and its worker run in one of them.
async function rendererMemory() {
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => Math.max(sum, processMemory(p.id)), 0);
}
try {
  for (const [series, from, to, accuracy] of cases) {
    const page = await browser.newPage();
    page.on('console', (message) => console.log('  console: ' + message.text()));
    page.on('pageerror', (error) => console.log('  page error: ' + error.message));
    page.on('error', (error) => console.log('  the page crashed: ' + error.message));
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await makeSeries(page, series, from, to);
    await page.select('#paralleling', 'y');
    await setField(page, 'accuracy', accuracy);
    const before = treeMemory(pid);
    const rendererBefore = await rendererMemory();
    let peak = before;
    let rendererPeak = rendererBefore;
    const sampler = setInterval(async () => {
      peak = Math.max(peak, treeMemory(pid));
    rendererPeak = Math.max(rendererPeak, await rendererMemory());
      rendererPeak = Math.max(rendererPeak, await rendererMemory());
    }, 100);
    const began = Date.now();
    await runAndWait(page, 600000);
    const wall = (Date.now() - began) / 1000;
    clearInterval(sampler);
    peak = Math.max(peak, treeMemory(pid));
    rendererPeak = Math.max(rendererPeak, await rendererMemory());
    const status = await page.$eval('#status', (e) => e.textContent);
    const values = await page.$eval('#catalogue-source', (e) => e.textContent.match(/(\d+) values/)[1]);
    const best = await page.$eval('#answer h3', (e) => e.textContent).catch(() => '(no answer)');
    console.log(series + ' ' + from + '..' + to + ' (' + values + ' values) paralleled, ' + accuracy + ' %: ' + status +
      ' Wall ' + wall.toFixed(2) + ' s; the page\'s renderer at most ' + (rendererPeak / 1e6).toFixed(0) + ' MB (' +
      (rendererBefore / 1e6).toFixed(0) + ' MB before Run); all of Chromium at most ' + (peak / 1e6).toFixed(0) +
      ' MB (' + (before / 1e6).toFixed(0) + ' MB before); best: ' + best);
    if (process.env.MERANTOK_BENCH_PROGRAM === '1') {
      let programPeak = await rendererMemory();
      let programTree = treeMemory(pid);
      const programSampler = setInterval(async () => {
        programTree = Math.max(programTree, treeMemory(pid));
        programPeak = Math.max(programPeak, await rendererMemory().catch(() => 0));
      }, 200);
      await page.$eval('#status', (e) => { e.textContent = ''; });
      await page.click('#run-program');
      await page.waitForFunction(() => /^Finished|^The run failed/.test(document.getElementById('status').textContent),
        {timeout: 1800000, polling: 1000});
      clearInterval(programSampler);
      console.log('  the program\'s run: ' + (await page.$eval('#status', (e) => e.textContent)) +
        ' The page\'s renderer at most ' + (programPeak / 1e6).toFixed(0) + ' MB; all of Chromium at most ' +
        (programTree / 1e6).toFixed(0) + ' MB.');
    }
    await page.close();
  }
} finally {
  await close();
  server.close();
}
