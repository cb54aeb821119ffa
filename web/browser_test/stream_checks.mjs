// A report larger than the page holds streams through the site's service
// worker to a download as it is written: its bytes are the native
// program's, and neither the page nor its worker holds it.
import fs from 'node:fs';
import path from 'node:path';
import {runProgramAndWait, setField} from './harness.mjs';

const ANSWERS = {paralleling: 'y', vin: '12', vout: '5', accuracy: '5', rload: '100', rimax: '10', rimin: '0.1'};

// What the program's worker holds: its JS heap and the bytes behind its
// ArrayBuffers, which is where a report kept in memory lives.
async function workerMemory(page) {
  let most = 0;
  for (const worker of page.workers()) {
    if (!/\/worker\.js$/.test(worker.url())) continue;
    // What is garbage already does not count.
    await worker.client.send('HeapProfiler.collectGarbage');
    const usage = await worker.client.send('Runtime.getHeapUsage');
    most = Math.max(most, usage.usedSize + (usage.backingStorageSize || 0));
  }
  return most;
}

async function fillDesign(page) {
  for (const [id, value] of Object.entries(ANSWERS)) await setField(page, id, value);
}

export async function streamChecks(t) {
  const rset = fs.readFileSync(path.join(t.examplesDir, 'catalogues', 'e24-10-1M.in'));
  const native = t.runNative(rset, Object.values(ANSWERS).join('\n') + '\n');
  const page = await t.openPage();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
  await t.setCatalogue(page, rset.toString('latin1'));
  await fillDesign(page);

  // Held in the page (under the limit): the worker's memory shows the report,
  // so the measure below can see one.
  await runProgramAndWait(page, 180000);
  const held = await workerMemory(page);
  t.check(held >= native.report.length, 'stream: a report kept in the page is seen in the worker\'s memory (' +
    held + ' bytes for a report of ' + native.report.length + ')');

  // Past a limit lowered to 1 MB: straight to the downloads, as it is written.
  const state = await t.pageState(page);
  await page.evaluate((state) => { state.reportMemoryLimit = 1e6; }, state);
  const file = t.downloadPath('rcon.txt');
  fs.rmSync(file, {force: true});
  const served = t.site.hits.get('/stream/rcon.txt') || 0;
  await runProgramAndWait(page, 180000);
  const bytes = await t.waitForDownload('rcon.txt', native.report.length);
  const status = await t.text(page, '#status');
  t.check(bytes !== null && bytes.equals(native.report) && status.includes('straight to your downloads'),
    'stream: a report past the limit arrives as a download byte for byte the native rcon.txt (' +
    (bytes ? bytes.length : 'none') + ' bytes; ' + status + ')');
  const memory = await workerMemory(page);
  const pageHeap = await page.evaluate(() => performance.memory.usedJSHeapSize);
  t.check(memory < native.report.length / 4 && pageHeap < native.report.length / 4,
    'stream: the report is held neither by the worker (' + memory + ' bytes) nor by the page (' + pageHeap +
    ' bytes of JS heap)');
  t.check((t.site.hits.get('/stream/rcon.txt') || 0) === served &&
    await page.$eval('#download-report', (link) => link.hidden) &&
    (await t.text(page, '#table-estimate')).includes('in your downloads'),
  'stream: the download was answered in the browser, not by the host, and the page says where it went');
  await t.shots(page, 'streamed-report');

  // A browser that blocks the download the page starts by itself: the link
  // is offered, says so, and saves the same bytes from the stream.
  await page.evaluate((state) => { state.downloadAutoStart = false; }, state);
  fs.rmSync(file, {force: true});
  await runProgramAndWait(page, 180000);
  const offered = await t.text(page, '#status');
  await page.click('#download-report');
  const saved = await t.waitForDownload('rcon.txt', native.report.length);
  t.check(offered.includes('did not start its download') && saved !== null && saved.equals(native.report),
    'stream: a download the browser did not start is offered by its link, the same bytes (' +
    (saved ? saved.length : 'none') + ')');
  await page.close();
}
