// What the browser checks and the page benchmark share: the site served on
// 127.0.0.1 as any static host would serve it, and headless Chromium.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const TYPES = {'.svg': 'image/svg+xml', '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm'};

// The policy docs/web.md asks a host to send as a header: the page's own.
function pagePolicy(siteDir) {
  const page = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  return /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page)[1];
}

// The site's files as web/site_files.txt lists them: [{name, built}].
export function siteFiles() {
  const list = fileURLToPath(new URL('../site_files.txt', import.meta.url));
  return fs.readFileSync(list, 'utf8').split('\n').filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => ({name: line.split(' ')[0], built: line.endsWith(' built')}));
}

// Serves a folder with the page's policy as a header on every file (so the
// worker is under it too); resolves to the server, its address and the
// count of requests for each path. The files named in `missing` (such as
// "/merantok-design-web.js") are answered as a host without them would.
export async function serve(siteDir, missing = []) {
  const policy = pagePolicy(siteDir);
  const hits = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    hits.set(name, (hits.get(name) || 0) + 1);
    const file = path.join(siteDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(siteDir) || missing.includes(name) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': policy, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server: server, url: 'http://127.0.0.1:' + server.address().port + '/', hits: hits};
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (missing) {
      // next
    }
  }
  throw new Error('no chromium found: set CHROMIUM');
}

// Headless Chromium with a fresh profile; close() ends it and removes the profile.
// protocolTimeout: how long the browser may take to answer one command (ms).
export async function launch(protocolTimeout = 180000) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'merantok-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), args: args, headless: true,
    protocolTimeout: protocolTimeout});
  return {
    browser: browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, {recursive: true, force: true});
      }
    },
  };
}

export async function setField(page, id, value) {
  await page.$eval('#' + id, (field, v) => {
    field.value = v;
    field.dispatchEvent(new Event('change'));
  }, value);
}

// Waits until the answer shown is the one for the fields as they are.
export async function waitForAnswer(page, timeout = 60000) {
  await page.waitForFunction(() => document.body.dataset.answer === 'fresh', {timeout: timeout});
}

// Makes a standard series catalogue with the page's own maker (the fields
// set, as typing them would) and waits for it and its answer.
export async function makeSeries(page, series, from, to, timeout = 60000) {
  await page.select('#series', series);
  await setField(page, 'from', from);
  await setField(page, 'to', to);
  await page.waitForFunction((start) => document.getElementById('catalogue-source').textContent.startsWith(start) &&
    document.body.dataset.answer === 'fresh', {timeout: timeout}, series + ' from ');
}

const ENDS = /^Finished|^The run failed|^Not run|^Ranked|^Nothing passes|^Stopped|^The design failed/;

// Presses a button and waits for what it started to end: its last status line.
async function pressAndWait(page, button, timeout) {
  await page.$eval('#status', (status) => { status.textContent = ''; });
  await page.click(button);
  await page.waitForFunction((ends) => new RegExp(ends).test(document.getElementById('status').textContent),
    {timeout: timeout}, ENDS.source);
}

// Presses Run and waits for the answer to the fields as they are.
export async function runAndWait(page, timeout = 60000) {
  await pressAndWait(page, '#run', timeout);
  await waitForAnswer(page, timeout);
}

// Presses Run, then the program's own run for the report, the console, the
// table and the plot, and waits for it.
export async function runProgramAndWait(page, timeout = 60000) {
  await runAndWait(page, timeout);
  await pressAndWait(page, '#run-program', timeout);
}
