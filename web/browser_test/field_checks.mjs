// The design fields: checked before anything runs, marked with their message
// beside them; with units, the same run as the plain numbers give natively.
import fs from 'node:fs';
import path from 'node:path';
import {runProgramAndWait, setField, waitForAnswer} from './harness.mjs';

// [field, text, words of the message]: each must stop the run.
const BAD = [
  ['vin', '', 'Empty'],
  ['vin', '0', 'more than 0'],
  ['vout', '-5', 'not negative'],
  ['vout', 'abc', 'is not a number'],
  ['vout', '13', 'less than the input voltage'],
  ['accuracy', '5,5', 'is not a number'],
  ['rload', '-100', 'not negative'],
  ['rload', '4k7k', 'is not a number'],
  ['rimin', '20', 'less than the maximum'],
];

export async function fieldChecks(t) {
  const page = await t.openPage();
  await page.click('#sample');
  await setField(page, 'rload', '100');
  await waitForAnswer(page);
  for (const [id, value, words] of BAD) {
    await page.$eval('#' + id, (field, v) => { field.value = v; }, value);
    await page.$eval('#status', (status) => { status.textContent = 'untouched'; });
    await page.focus('#' + id);
    await page.keyboard.press('Enter');
    const seen = await page.$eval('#' + id, (field) => {
      const note = document.getElementById(field.getAttribute('aria-describedby').split(' ').pop());
      return {invalid: field.getAttribute('aria-invalid'), note: note ? note.textContent : '',
              focused: document.activeElement === field, status: document.getElementById('status').textContent};
    });
    t.check(seen.invalid === 'true' && seen.note.includes(words) && seen.focused && seen.status === 'untouched',
      'field ' + id + ' = ' + JSON.stringify(value) + ': marked, "' + seen.note + '", and no run');
    if (id === 'vout' && value === 'abc') await t.shots(page, 'field-error');
    // Put back what the worked example uses.
    const good = {vin: '12', vout: '5', accuracy: '5', rload: '100', rimin: '0.1'}[id];
    await page.$eval('#' + id, (field, v) => { field.value = v; }, good);
  }

  // Units as a user writes them give the run the plain numbers give.
  const units = {vin: '12 V', vout: '3.3 V', accuracy: '5 %', rload: '100k', rimax: '4k7', rimin: '100Ω'};
  for (const [id, value] of Object.entries(units)) await page.$eval('#' + id, (f, v) => { f.value = v; }, value);
  await runProgramAndWait(page);
  const marked = await page.$$eval('#design [aria-invalid]', (fields) => fields.length);
  const native = t.runNative(fs.readFileSync(path.join(t.examplesDir, 'rset.in')), 'n\n12\n3.3\n5\n100\n4.7\n0.1\n');
  const report = await t.downloadBytes(page, 'download-report');
  t.check(marked === 0 && native.report !== null && report.equals(native.report),
    'units: 12 V, 3.3 V, 5 %, 100k, 4k7, 100Ω run as 12, 3.3, 5, 100, 4.7, 0.1 do natively');
  const answer = await t.text(page, '#answer');
  const line = t.configLines(native.report);
  t.check(line.length === 0 ? answer.includes('No divider passes') : answer.includes('against 3.3 V'),
    'units: the loaded error is taken against 3.3 V, the number the field means');

  // Enter in a filter applies the filters; a bad filter is marked.
  await page.click('#filters summary');
  await page.$eval('#best-current', (field) => { field.value = 'lots'; });
  await page.focus('#best-current');
  await page.keyboard.press('Enter');
  t.check(await page.$eval('#best-current', (f) => f.getAttribute('aria-invalid')) === 'true',
    'filters: a filter that is not a number is marked');
  await page.close();
}
