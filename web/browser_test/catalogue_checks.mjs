// The catalogue: typed text as UTF-8, findings that go when it changes, an
// opened file with LF line ends put right on request, the catalogues a run
// would waste named before it, the catalogue tool's check and fix, and the
// download of rset.in.
import fs from 'node:fs';
import path from 'node:path';
import {runAndWait, runProgramAndWait, setField} from './harness.mjs';

const ANSWERS = 'n\n12\n5\n5\n100\n10\n0.1\n';

export async function catalogueChecks(t) {
  const page = await t.openPage();
  await setField(page, 'rload', '100');
  await page.click('#catalogue-details summary');
  // A remark with Ω: the report carries it in UTF-8, as the native program
  // writes it from the same file.
  const typed = '# parts bin 2200Ω\n1000\n2200\n3300\n4700\nP250\nT1\n';
  await t.setCatalogue(page, typed);
  await runProgramAndWait(page);
  const utf8 = Buffer.from(typed.replace(/\n/g, '\r\n'), 'utf8');
  const native = t.runNative(utf8, ANSWERS);
  const report = await t.downloadBytes(page, 'download-report');
  t.check(native.report !== null && report.equals(native.report) && report.includes(Buffer.from('2200Ω')),
    'typed text: the report holds "2200Ω" in UTF-8, as the native run of the same bytes');
  const saved = await t.downloadBytes(page, 'download-catalogue');
  t.check(saved.equals(utf8), 'download: rset.in is the catalogue in UTF-8 with CR LF line ends');

  // A catalogue error: the design tool names the line; the program's own
  // message as it reads the catalogue, with the advice beside it.
  const bad = '1000\r\n4k7\r\nP250\r\n';
  await t.setCatalogue(page, bad.replace(/\r\n/g, '\n'));
  await runAndWait(page);
  const named = await t.text(page, '#message');
  t.check(named.includes('Line 2:') && named.includes('4k7') && named.includes('write 4700') &&
    !/merantok|--/.test(named), 'catalogue error: the design tool names line 2 in the page\'s words (' + named + ')');
  t.check(await page.$eval('#fix-problem', (b) => !b.hidden) && await page.$eval('#message-fix', (b) => !b.hidden),
    'catalogue error: 4k7 is offered its fix');
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click('#read-catalogue');
  await page.waitForFunction(() => /^Finished/.test(document.getElementById('status').textContent));
  const nativeBad = t.runNative(bad, ANSWERS);
  const expected = /Exception .*\n.*/.exec(nativeBad.console)[0].replace(/ in module \S+ at [0-9A-F]{8}/, ' in module M at ADDR').replace(/\r/g, '').trimEnd();
  const message = (await t.text(page, '#message')).replace(/ in module merantok\.js at [0-9A-F]{8}/, ' in module M at ADDR');
  t.check(message === expected, 'catalogue error: the program\'s message (' + JSON.stringify(message) + ' vs ' + JSON.stringify(expected) + ')');
  t.check((await t.text(page, '#advice')).includes('whole number of ohms'), 'catalogue error: the advice beside it');
  await page.click('#check-catalogue');
  await page.waitForFunction(() => !document.getElementById('check-findings').hidden);
  const findings = await t.text(page, '#check-findings');
  t.check(findings.includes("Line 2: '4k7' has a unit or multiplier") && findings.includes('write 4700'),
    'check: the finding names line 2 and the fix (' + findings + ')');
  await t.shots(page, 'check');
  // Findings go when the catalogue changes.
  await t.setCatalogue(page, bad.replace(/\r\n/g, '\n') + '; edited\n');
  t.check(await page.$eval('#check-findings', (f) => f.hidden && f.textContent === ''),
    'check: the findings go when the catalogue is edited');
  await page.click('#fix-catalogue');
  await page.waitForFunction(() => document.getElementById('catalogue').value.includes('4700'));
  await runAndWait(page);
  const afterFix = await t.text(page, '#status');
  t.check(/^(Ranked|Nothing passes)/.test(afterFix) && await page.$eval('#message-box', (box) => box.hidden),
    'fix: the fixed catalogue is read without complaint (' + afterFix + ')');

  // An opened file with LF line ends: named, the fix offered, no run.
  const lfFile = path.join(t.work, 'lf-rset.in');
  fs.writeFileSync(lfFile, '1000\n2200\n3300\n4700\nP250\nT1\n');
  const picker = await page.$('#upload');
  await picker.uploadFile(lfFile);
  await page.waitForFunction(() => !document.getElementById('catalogue-problem').hidden);
  t.check((await t.text(page, '#catalogue-problem-text')).includes('LF only') &&
    await page.$eval('#fix-line-ends', (b) => !b.hidden), 'LF file: named on opening, with the fix offered');
  await runAndWait(page);
  t.check((await t.text(page, '#status')).startsWith('Not run') && (await t.text(page, '#message')).includes('LF only') &&
    (await t.text(page, '#answer')) === '', 'LF file: Run says why it does not run, and no answer of an earlier catalogue stays');
  await t.shots(page, 'lf-file');
  await page.$eval('#fix-line-ends', (button) => button.click());
  await runProgramAndWait(page);
  const fixed = await t.downloadBytes(page, 'download-report');
  const nativeFixed = t.runNative('1000\r\n2200\r\n3300\r\n4700\r\nP250\r\nT1\r\n', ANSWERS);
  t.check(fixed.equals(nativeFixed.report), 'LF file: after Fix line ends, the run of the CR LF catalogue');

  // Catalogues that would run to no purpose: the native program asks no
  // question of them either.
  for (const [catalogue, words, advice] of [
    ['1000\n2200\n', 'no P line', 'P250'],
    ['1000\n2200\nP250\nP0\n', 'The last P line, P0, sets no power limit', 'the last P line counts'],
    ['; nothing here\n', 'no resistor values', 'one value per line'],
    ['', 'no resistor values', 'one value per line'],
  ]) {
    await t.setCatalogue(page, catalogue);
    await runAndWait(page);
    const said = {status: await t.text(page, '#status'), message: await t.text(page, '#message'),
                  advice: await t.text(page, '#advice')};
    const asked = t.runNative(catalogue.replace(/\n/g, '\r\n'), ANSWERS).console.includes('enter input voltage');
    t.check(said.status.startsWith('Not run') && said.message.includes(words) && said.advice.includes(advice) && !asked,
      'catalogue ' + JSON.stringify(catalogue) + ': "' + said.message + '" with its advice');
  }
  await page.close();
}
