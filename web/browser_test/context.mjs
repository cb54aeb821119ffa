// What every group of browser checks shares: the served site, the browser,
// the native programs to compare with, checks that count failures, pages,
// downloads and screenshots at desktop and phone size.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launch, serve} from './harness.mjs';

export const DESKTOP = {width: 1280, height: 900};
export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// The phone's size for screenshots: a change of isMobile or hasTouch reloads
// the page, which would end a run or drop a table.
const PHONE_SHOT = {width: 390, height: 844, deviceScaleFactor: 3};

export async function makeContext(siteDir, nativeProgram, examplesDir, shotsDir) {
  fs.mkdirSync(shotsDir, {recursive: true});
  const site = await serve(siteDir);
  const {browser, close} = await launch();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'merantok-browser-'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await browser.target().createCDPSession();
  const nativeReportTool = path.join(path.dirname(nativeProgram), 'merantok-report');
  const nativeDesignTool = path.join(path.dirname(nativeProgram), 'merantok-design');
  const nativeCatalogueTool = path.join(path.dirname(nativeProgram), 'merantok-catalogue');

  let failures = 0;
  const begun = Date.now();
  const context = {
    site, siteDir, browser, examplesDir, work,
    check(ok, what) {
      console.log((ok ? 'ok   ' : 'FAIL ') + what + ' [' + ((Date.now() - begun) / 1000).toFixed(1) + ' s]');
      if (!ok) ++failures;
    },
    failures: () => failures,

    // The native program on a catalogue and answers, in its own folder, in
    // the C locale or the one `env` names.
    runNative(rset, answers, env = {LC_ALL: 'C'}) {
      const dir = fs.mkdtempSync(path.join(work, 'native-'));
      fs.writeFileSync(path.join(dir, 'rset.in'), rset);
      const run = spawnSync(path.resolve(nativeProgram), [], {cwd: dir, input: answers, maxBuffer: 1 << 30,
        env: Object.assign({PATH: process.env.PATH}, env)});
      const reportFile = path.join(dir, 'rcon.txt');
      const report = fs.existsSync(reportFile) ? fs.readFileSync(reportFile) : null;
      fs.rmSync(dir, {recursive: true, force: true});
      return {status: run.status, console: run.stdout.toString('latin1'), report: report};
    },
    // The native report tool on a report; its standard output.
    reportTool(args, report) {
      const file = path.join(work, 'native-rcon.txt');
      fs.writeFileSync(file, report);
      return spawnSync(path.resolve(nativeReportTool), args.concat([file]), {maxBuffer: 1 << 30,
        env: {PATH: process.env.PATH, LC_ALL: 'C'}}).stdout;
    },
    // The native design tool on a catalogue from standard input; its output.
    designTool(args, rset) {
      return spawnSync(path.resolve(nativeDesignTool), args.concat(['--json', '-']), {input: rset, maxBuffer: 1 << 30,
        env: {PATH: process.env.PATH, LC_ALL: 'C'}}).stdout;
    },
    // The native catalogue tool's output.
    catalogueTool(args) {
      return spawnSync(path.resolve(nativeCatalogueTool), args, {maxBuffer: 1 << 30,
        env: {PATH: process.env.PATH, LC_ALL: 'C'}}).stdout;
    },
    // A locale whose decimal separator is a comma, for the native program
    // (LOCPATH and LC_ALL), made once into the work folder; null where it
    // cannot be made.
    commaLocale() {
      const folder = path.join(work, 'locales');
      if (!fs.existsSync(path.join(folder, 'de_DE.UTF-8', 'LC_NUMERIC'))) {
        fs.mkdirSync(folder, {recursive: true});
        spawnSync('localedef', ['-i', 'de_DE', '-f', 'UTF-8', path.join(folder, 'de_DE.UTF-8')]);
      }
      return fs.existsSync(path.join(folder, 'de_DE.UTF-8', 'LC_NUMERIC'))
        ? {LOCPATH: folder, LC_ALL: 'de_DE.UTF-8'} : null;
    },
    // The configuration lines of a report, in order.
    configLines(report) {
      return report.toString('latin1').split('\r\n').filter((line) => line.startsWith('UpperR'));
    },

    // A page in a browser context of its own: nothing kept from another;
    // from the site served, or another at `url`.
    async openPage(viewport = DESKTOP, url = site.url) {
      const own = await browser.createBrowserContext();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads,
        browserContextId: own.id});
      const page = await own.newPage();
      const closePage = page.close.bind(page);
      page.close = async () => {
        await closePage();
        await own.close();
      };
      page.on('pageerror', (error) => context.check(false, 'page error: ' + error.message));
      page.on('console', (message) => {
        if (message.type() === 'error') context.check(false, 'console error: ' + message.text());
      });
      await page.setViewport(viewport);
      await page.goto(url, {waitUntil: 'load'});
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
      return page;
    },

    async setCatalogue(page, text) {
      await page.$eval('#catalogue', (area, value) => {
        area.value = value;
        area.dispatchEvent(new Event('input'));
      }, text);
    },

    // Saves a download link's file as a user would, and reads it back.
    async downloadBytes(page, id) {
      const name = await page.$eval('#' + id, (link) => link.getAttribute('download'));
      const file = path.join(downloads, name);
      fs.rmSync(file, {force: true});
      await page.click('#' + id);
      for (let wait = 0; wait < 200 && !fs.existsSync(file); ++wait) await new Promise((r) => setTimeout(r, 50));
      await new Promise((r) => setTimeout(r, 100));
      return fs.readFileSync(file);
    },

    downloadPath: (name) => path.join(downloads, name),
    // Waits for a download the page started itself to be complete (its
    // size reached and Chromium's partial file gone); its bytes, or null.
    async waitForDownload(name, size, timeout = 120000) {
      const file = path.join(downloads, name);
      const partial = fs.readdirSync(downloads).filter((f) => f.endsWith('.crdownload'));
      for (const waitedFor = Date.now(); Date.now() - waitedFor < timeout;) {
        const busy = fs.readdirSync(downloads).some((f) => f.endsWith('.crdownload') && !partial.includes(f));
        if (!busy && fs.existsSync(file) && fs.statSync(file).size >= size) return fs.readFileSync(file);
        await new Promise((r) => setTimeout(r, 100));
      }
      return fs.existsSync(file) ? fs.readFileSync(file) : null;
    },

    // A screenshot at desktop and at phone size, the page left at desktop.
    async shots(page, name) {
      await page.setViewport(DESKTOP);
      await page.screenshot({path: path.join(shotsDir, name + '-desktop.png'), fullPage: true});
      await page.setViewport(PHONE_SHOT);
      await page.screenshot({path: path.join(shotsDir, name + '-phone.png'), fullPage: true});
      await page.setViewport(DESKTOP);
    },

    text: (page, selector) => page.$eval(selector, (e) => e.textContent),

    // The page's modules, as handles that evaluate takes: the state they
    // share (page_state.js), or a module by its file. Nothing of the page is
    // global.
    pageState: (page) => page.evaluateHandle(async () => (await import('./page_state.js')).state),
    pageModule: (page, file) => page.evaluateHandle((name) => import('./' + name), file),

    async close() {
      await close();
      site.server.close();
      fs.rmSync(work, {recursive: true, force: true});
    },
  };
  return context;
}
