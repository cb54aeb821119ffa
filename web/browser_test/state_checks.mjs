// The state across a reload and in the link; visible focus on every control;
// a large run whose progress the page updates as it goes, and Cancel.
import {makeSeries, runAndWait, setField} from './harness.mjs';

export async function stateChecks(t) {
  const page = await t.openPage();
  await page.click('#catalogue-details summary');
  await t.setCatalogue(page, '1000\n2200\n3300\n4700\n6800\nP250\nT1\n');
  await setField(page, 'vout', '4.5');
  await page.select('#paralleling', 'y');
  await setField(page, 'rload', '47');
  await runAndWait(page);
  const link = await page.evaluate(() => location.href);
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  const kept = await page.evaluate(() => [document.getElementById('vout').value, document.getElementById('paralleling').value,
    document.getElementById('rload').value, document.getElementById('catalogue').value]);
  t.check(kept.join('|') === '4.5|y|47|1000\n2200\n3300\n4700\n6800\nP250\nT1\n', 'state: kept across a reload (' + JSON.stringify(kept) + ')');
  // The link alone, in a browser that never saw the page.
  const fresh = await t.browser.createBrowserContext();
  const other = await fresh.newPage();
  await other.goto(link, {waitUntil: 'load'});
  await other.waitForFunction(() => document.body.dataset.ready === 'true');
  const linked = await other.evaluate(() => [document.getElementById('vout').value, document.getElementById('paralleling').value,
    document.getElementById('rload').value, document.getElementById('catalogue').value]);
  t.check(linked.join('|') === kept.join('|') && link.includes('vout=4.5'), 'state: the link reopens the same design and catalogue');
  await fresh.close();

  // Every control shows its focus when reached by Tab; the file picker's
  // label shows it for the hidden picker.
  await page.focus('#upload');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const unseen = [];
  const reached = new Set();
  for (let step = 0; step < 80; ++step) {
    await page.keyboard.press('Tab');
    const seen = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) return null;
      const shown = e.id === 'upload' ? document.querySelector('label[for="upload"]') : e;
      const style = getComputedStyle(shown);
      return {id: e.id || e.tagName, visible: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2};
    });
    if (!seen) continue;
    reached.add(seen.id);
    if (!seen.visible) unseen.push(seen.id);
  }
  t.check(reached.has('upload') && reached.has('run') && reached.has('vin') && unseen.length === 0,
    'focus: visible on every control reached by Tab, the file picker included (without: ' + JSON.stringify(unseen) + ')');
  await page.focus('#upload');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.keyboard.press('Tab');
  await t.shots(page, 'focus-file-picker');

  // A large run: the page's own count of progress updates grows and the bar
  // takes several values below 100; Cancel stops it, the next run works.
  await makeSeries(page, 'E96', '100', '10M');
  t.check((await t.text(page, '#catalogue-source')).includes('481 values'), 'maker: E96 from 100 to 10M has 481 values');
  await setField(page, 'vout', '5');
  await setField(page, 'rload', '100');
  await setField(page, 'accuracy', '0.3');
  await page.evaluate(() => {
    window.barValues = [];
    new MutationObserver(() => window.barValues.push(document.getElementById('progress').value))
      .observe(document.getElementById('progress'), {attributes: true, attributeFilter: ['value']});
  });
  await runAndWait(page);
  const answered = await t.text(page, '#status');
  console.log('E96 481 values paralleled, 0.3 %: ' + answered);
  await page.click('#run-program');
  await page.waitForFunction(() => new Set(window.barValues.filter((v) => v > 0 && v < 100)).size >= 2, {timeout: 120000});
  const progress = await page.evaluate((state) => ({updates: state.progressUpdates, values: [...new Set(window.barValues)]}),
    await t.pageState(page));
  const rising = progress.values.every((v, i) => i === 0 || v >= progress.values[i - 1]);
  t.check((await t.text(page, '#answer')).includes('1. Upper'), 'large run: the design tool\'s answer stays in view while the program runs');
  t.check(progress.updates >= 2 && rising && (await t.text(page, '#status')).includes('accepted so far'),
    'large run: the page shows each progress update (' + progress.updates + ' so far, bar at ' + progress.values.join(', ') + ' %)');
  await t.shots(page, 'progress');
  await page.click('#cancel');
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Searching'));
  const after = [await t.text(page, '#status'), await page.evaluate(() => document.activeElement.id)];
  t.check(after[0].startsWith('Cancelled') && after[1] === 'run', 'large run: Cancel stops it and focus goes to Run (' + after + ')');
  await page.click('#sample');
  await page.select('#paralleling', 'n');
  await setField(page, 'accuracy', '5');
  await runAndWait(page);
  t.check((await t.text(page, '#status')).startsWith('Ranked') && (await t.text(page, '#answer')).includes('4.7 kΩ'),
    'after Cancel: the next run works');
  await page.close();
}
