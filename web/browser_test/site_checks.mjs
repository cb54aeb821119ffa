// The site as modules: the served site is its list (web/site_files.txt),
// nothing of the page is global, the design tool's loader is optional, and
// every text is read by one rule, in the catalogue as in the console.
import fs from 'node:fs';
import path from 'node:path';
import {runAndWait, runProgramAndWait, serve, setField, siteFiles} from './harness.mjs';

// The names the page's classic scripts shared before they were modules.
const FORMER_GLOBALS = ['worker', 'busy', 'hasDesignTool', 'catalogueBytes', 'lastDesign', 'designAnswer', 'runState',
  'tableState', 'points', 'plotCursor', 'reportMemoryLimit', 'progressUpdates', 'policyViolations', 'setBusy',
  'selectTab', 'WorkerClient', 'merantokFields', 'merantokCatalogue', 'merantokState', 'merantokAnswer',
  'merantokPlot', 'merantokStreams', 'programMessage'];

// [what the file is, its remark's bytes, the remark as every view shows it]
const REMARKS = [
  ['UTF-8', Buffer.from('# bin 2200Ω 5µ', 'utf8'), '# bin 2200Ω 5µ'],
  ['Windows Latin', Buffer.from([...Buffer.from('# bin '), 0x80, 0x20, 0x35, 0xb5, 0x20, 0x93, 0x71, 0x94]),
    '# bin € 5µ “q”'],
  // One byte that is not UTF-8 makes the whole file one character per byte.
  ['UTF-8 but for one byte', Buffer.concat([Buffer.from('# bin 2200Ω ', 'utf8'), Buffer.from([0xb5])]),
    '# bin 2200Î© µ'],
];

// A transcript as a console shows it: each answer on the line after its
// question, as typed.
export function echoed(text, answers) {
  const given = answers.split('\n');
  let k = 0;
  return text.replace(/^(ENABLE PARALLELING\? \[y\/n\]|enter [^\r\n]*\])\r\n/gm,
    (question) => (k < given.length - 1 ? question + given[k++] + '\r\n' : question));
}

export async function siteChecks(t) {
  // The site holds exactly the files of its list.
  const listed = siteFiles().map((file) => file.name);
  const held = fs.readdirSync(t.siteDir);
  const unlisted = held.filter((name) => !listed.includes(name));
  const absent = listed.filter((name) => !held.includes(name));
  t.check(unlisted.length === 0 && absent.length === 0,
    'site: holds its list\'s files and no other (unlisted: ' + JSON.stringify(unlisted) + ', absent: ' +
    JSON.stringify(absent) + ')');

  t.site.hits.clear();
  const page = await t.openPage();
  const scripts = await page.$$eval('script', (all) => all.map((script) => script.type + ' ' + script.src));
  const globals = await page.evaluate('[' + FORMER_GLOBALS.map((name) => 'typeof ' + name).join(', ') + ']');
  const global = FORMER_GLOBALS.filter((name, i) => globals[i] !== 'undefined');
  t.check(scripts.length === 1 && scripts[0] === 'module ' + t.site.url + 'page_start.js' && global.length === 0,
    'modules: the page has one module script and no global of its parts (' + JSON.stringify(scripts) + ', global: ' +
    JSON.stringify(global) + ')');

  // Pieces of a text cut where characterEnd says are whole characters, and
  // a piece started where characterStart says begins with one: each reads
  // as UTF-8 and the pieces put together are the text.
  const cut = await page.evaluate(async (text) => {
    const {bytesToText, characterEnd, characterStart, textToBytes} = await import('./text.js');
    const bytes = textToBytes(text);
    const wrong = [];
    for (let at = 0; at <= bytes.length; ++at) {
      const end = characterEnd(bytes, at);
      const start = characterStart(bytes, at);
      const head = bytesToText(bytes.subarray(0, end));
      const tail = bytesToText(bytes.subarray(end));
      if (end > at || at - end > 3 || head + tail !== text || !text.startsWith(head) ||
          start < at || start - at > 3 || !text.endsWith(bytesToText(bytes.subarray(start)))) {
        wrong.push(at);
      }
    }
    return {bytes: bytes.length, wrong: wrong};
  }, 'aΩ€😀b\r\n');
  t.check(cut.bytes === 13 && cut.wrong.length === 0,
    'text: a text cut between characters at every byte reads back whole (wrong at ' + JSON.stringify(cut.wrong) + ')');

  // One rule for every text: an opened catalogue's remark reads the same in
  // the text area and in the program's echo of it, and its bytes reach the
  // program as they are.
  for (const [k, [what, remark, shown]] of REMARKS.entries()) {
    const rset = Buffer.concat([remark, Buffer.from('\r\n1000\r\n2200\r\nP250\r\nT1\r\n')]);
    const name = 'remark-' + k + '.in';
    fs.writeFileSync(path.join(t.work, name), rset);
    await (await page.$('#upload')).uploadFile(path.join(t.work, name));
    await page.waitForFunction((name) => document.getElementById('catalogue-source').textContent.startsWith(name), {},
      name);
    const area = (await page.$eval('#catalogue', (area) => area.value)).split(/\r?\n/)[0];
    await page.$eval('#status', (status) => { status.textContent = ''; });
    await page.click('#read-catalogue');
    await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent));
    const echoed = (await t.text(page, '#console')).replace(/\r/g, '');
    const transcript = await t.downloadBytes(page, 'download-console');
    t.check(area === shown && echoed.includes('\n>' + shown + '\n') && !echoed.includes('not shown') &&
      transcript.equals(Buffer.from(t.runNative(rset, 'n\n0\n').console, 'latin1')),
    'text: a ' + what + ' remark shows as ' + JSON.stringify(shown) + ' in the catalogue and the console, the ' +
      'transcript the native one (' + JSON.stringify(area) + ')');
  }

  // A transcript too long to show whole: its start, the count of the bytes
  // left out and its end, each read as UTF-8 and cut between characters,
  // with a remark of two-byte characters in the start.
  const e24 = fs.readFileSync(path.join(t.examplesDir, 'catalogues', 'e24-10-1M.in'));
  const long = Buffer.concat([Buffer.from('# Ω Ω Ω\r\n', 'utf8'), e24]);
  fs.writeFileSync(path.join(t.work, 'long-rset.in'), long);
  await (await page.$('#upload')).uploadFile(path.join(t.work, 'long-rset.in'));
  await page.waitForFunction(() => document.getElementById('catalogue-source').textContent.startsWith('long-rset.in'));
  await page.select('#paralleling', 'y');
  await setField(page, 'rload', '100');
  const answers = 'y\n12\n5\n5\n100\n10\n0.1\n';
  await runProgramAndWait(page);
  const nativeConsole = Buffer.from(t.runNative(long, answers).console, 'latin1');
  const head = 65536, tail = 16384;
  const expected = echoed(nativeConsole.subarray(0, head).toString('utf8'), answers) + '\n[… ' +
    (nativeConsole.length - head - tail) + ' bytes not shown …]\n' +
    nativeConsole.subarray(nativeConsole.length - tail).toString('utf8');
  const shownConsole = await t.text(page, '#console');
  t.check(nativeConsole.length > head + tail && shownConsole === expected,
    'text: a long transcript shows its first 64 KiB with the answers echoed, the count of the bytes between and ' +
    'its last 16 KiB (' + nativeConsole.length + ' bytes)');
  await page.select('#paralleling', 'n');

  // Every file the page and its workers asked the host for is in the list.
  await runAndWait(page);
  const asked = [...t.site.hits.keys()].filter((name) => name !== '/').map((name) => name.slice(1));
  const strays = asked.filter((name) => !listed.includes(name));
  t.check(asked.includes('worker.js') && asked.includes('download_worker.js') && strays.length === 0,
    'site: every file asked for is in the list (' + asked.length + ' asked; not listed: ' + JSON.stringify(strays) + ')');
  await page.close();

  // A host without the design tool's loader: the page says so, offers no
  // series pairs, no job but the divider, no stock or board, and Run is the
  // program's own run.
  const without = await serve(t.siteDir, ['/merantok-design-web.js', '/merantok-design-web.wasm']);
  try {
    const bare = await t.openPage(undefined, without.url);
    const offered = await bare.evaluate(() => ({pairs: document.getElementById('series-pairs').disabled,
      note: document.getElementById('series-note').hidden,
      jobs: [...document.getElementById('job').options].filter((job) => job.disabled).map((job) => job.value).join(),
      board: ['stock', 'reuse'].every((id) => document.getElementById(id).disabled) &&
        document.querySelector('#ranking [value="new"]').disabled}));
    await bare.click('#sample');
    await setField(bare, 'rload', '100');
    await runAndWait(bare);
    const status = await t.text(bare, '#status');
    const report = await t.downloadBytes(bare, 'download-report');
    const native = t.runNative(fs.readFileSync(path.join(t.examplesDir, 'rset.in')),
      fs.readFileSync(path.join(t.examplesDir, 'answers.txt')));
    t.check(offered.pairs && !offered.note && offered.jobs === 'feedback,range,thresholds' && offered.board && status.startsWith('Finished with exit status 0') &&
      report.equals(native.report) && (await t.text(bare, '#answer')).includes('1. Upper 4.7 kΩ, lower 3.3 kΩ'),
    'without the design tool: no series pairs, other jobs, stock or board, and Run answers from the program\'s report (' + status +
      ')');
    await bare.close();
  } finally {
    without.server.close();
  }
}
