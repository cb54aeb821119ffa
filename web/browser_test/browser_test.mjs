// The page in a real browser: the site served on 127.0.0.1 with its policy
// as a header, driven by puppeteer-core in headless Chromium, its results
// compared with the native programs'. Usage:
//   node browser_test.mjs SITE_DIR NATIVE_PROGRAM EXAMPLES_DIR SHOTS_DIR
// CHROMIUM names the browser (default: chromium on PATH).
import path from 'node:path';
import {answerChecks} from './answer_checks.mjs';
import {catalogueChecks} from './catalogue_checks.mjs';
import {makeContext} from './context.mjs';
import {defectChecks} from './defect_checks.mjs';
import {fieldChecks} from './field_checks.mjs';
import {firstChecks} from './first_checks.mjs';
import {jobChecks, partsChecks} from './job_checks.mjs';
import {phoneChecks} from './phone_checks.mjs';
import {quantityChecks} from './quantity_checks.mjs';
import {siteChecks} from './site_checks.mjs';
import {stateChecks} from './state_checks.mjs';
import {streamChecks} from './stream_checks.mjs';
import {viewChecks} from './view_checks.mjs';

const [siteArg, nativeProgram, examplesDir, shotsDir] = process.argv.slice(2);
if (!shotsDir) {
  console.error('usage: node browser_test.mjs SITE_DIR NATIVE_PROGRAM EXAMPLES_DIR SHOTS_DIR');
  process.exit(2);
}
const only = process.env.MERANTOK_BROWSER_GROUPS ? process.env.MERANTOK_BROWSER_GROUPS.split(',') : null;
const groups = {first: firstChecks, defects: defectChecks, answer: answerChecks, fields: fieldChecks, catalogue: catalogueChecks, views: viewChecks,
  phone: phoneChecks, state: stateChecks, stream: streamChecks, site: siteChecks, quantities: quantityChecks,
  jobs: jobChecks, parts: partsChecks};

const t = await makeContext(path.resolve(siteArg), nativeProgram, examplesDir, shotsDir);
t.shotsDir = shotsDir;
try {
  for (const [name, group] of Object.entries(groups)) {
    if (only && !only.includes(name)) continue;
    try {
      await group(t);
    } catch (error) {
      t.check(false, name + ': the checks stopped: ' + error.stack);
    }
  }
} finally {
  await t.close();
}
console.log(t.failures() === 0 ? 'browser: all checks passed' : 'browser: ' + t.failures() + ' checks failed');
process.exit(t.failures() === 0 ? 0 : 1);
