// The page: the catalogue and design form, runs in the worker, and the views
// of the results. Every text from the program, a catalogue or a report is
// shown as text (textContent, value), never parsed as markup.
'use strict';

const $ = (id) => document.getElementById(id);

const SAMPLE = '; Worked example catalogue: five singles, 250 mW, 1 % tolerance\r\n' +
  '1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n';

// What the program's messages mean and what to do, as the README says.
const ADVICE = [
  [/^can't create ouput file/m, 'rcon.txt could not be created. In the page this should not happen: please report it.'],
  [/^can't read rset/m, 'There is no catalogue to read. Paste, open or make one above.'],
  [/^too much elements\/cells/m, 'With paralleling the catalogue has 991 or more values: more pairs than the 490,700 elements a table holds. Choose no paralleling, or split the catalogue into parts of at most 989 values.'],
  [/^too much elemnts\/cells/m, 'With paralleling, 990 values: the values and their pairs together come to more than 490,700. 989 values is the most that can be paired.'],
  [/is not a valid integer value/, 'A resistor line that is not a whole number of ohms: units or multipliers (4k7, 47k, 4700R), a decimal point, a trailing blank, a tab, a lower-case p or t, or a number beyond the 64-bit range. Write plain ohms (4700), or hexadecimal with $ or 0x.'],
  [/is not a valid floating point value/, 'A P or T line whose number is not valid (it is quoted with its letter replaced by 0). Write the letter directly followed by the number (P250, T1): no unit, sign or blank after the letter. In the page the decimal separator is the point.'],
  [/Invalid numeric input/, 'An answer is not a number. Accepted: an optional sign, digits with an optional ".", and an optional exponent (1.5e3). The point is always ".", so 12,5 is an error, and text glued to the number (12V, 5e, 0x10) is too.'],
  [/Out of memory/, 'The memory for the element tables could not be had. Each table takes about 16 MB, and paralleling needs a second one and the names of all pairs. Close other tabs, or choose no paralleling.'],
  [/Floating point division by zero/, 'A catalogue value of 0, or two values that add up to zero. Remove zero values from the catalogue.'],
  [/Invalid floating point operation/, '0 divided by 0, typically a 0 in the catalogue combined with itself. Remove zero values.'],
  [/Floating point overflow/, 'A value beyond the range of the program\'s numbers (about 3.4 × 10^38): typed as an answer, after kOhm answers are multiplied by 1000, in a T line, or in the search from extreme inputs. Use realistic values.'],
  [/Disk full|I\/O error|File access denied|File not found|Too many open files|Invalid filename/, 'Reading or writing a file failed inside the page. This should not happen: please report it with the message.'],
];

// The program's own closing messages, found in the console text.
function programMessage(consoleText) {
  const fatal = /Exception \S+ in module \S+ at [0-9A-F]{8}\.\n[^\r\n]*/.exec(consoleText);
  if (fatal) return fatal[0];
  const own = /(can't create ouput file|can't read rset|too much elements\/cells|too much elemnts\/cells)/.exec(consoleText);
  return own ? own[0] : null;
}

function adviceFor(message) {
  for (const [pattern, advice] of ADVICE) if (pattern.test(message)) return advice;
  return 'See the README\'s list of error messages.';
}

// ---- the worker --------------------------------------------------------

let worker = null;
let busy = false;
const waiting = new Map();  // reply type -> resolver, for requests
let onProgress = null;
let runResult = null;

function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'progress') {
      if (onProgress) onProgress(message);
      return;
    }
    const resolve = waiting.get(message.type === 'failed' ? 'any' : message.type) || waiting.get('any');
    waiting.delete(message.type);
    waiting.delete('any');
    if (resolve) resolve(message);
  };
  worker.onerror = (event) => {
    const resolve = waiting.get('any');
    waiting.clear();
    if (resolve) resolve({type: 'failed', text: event.message || 'the worker stopped'});
  };
}

function ask(message, replyType) {
  return new Promise((resolve) => {
    waiting.set(replyType, resolve);
    waiting.set('any', resolve);
    worker.postMessage(message);
  });
}

// ---- the catalogue -----------------------------------------------------

let catalogueBytes = null;  // an opened file's bytes, used as they are until edited

function catalogueToBytes() {
  if (catalogueBytes) return catalogueBytes;
  let text = $('catalogue').value;
  if ($('crlf').checked) text = text.replace(/\r?\n/g, '\r\n');
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    bytes[i] = code < 256 ? code : 63;  // '?' for what one byte cannot hold
  }
  return bytes;
}

function showCatalogue(bytes, source) {
  let text = '';
  for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
  $('catalogue').value = text;
  catalogueBytes = bytes;
  $('catalogue-source').textContent = source;
}

$('catalogue').addEventListener('input', () => {
  $('catalogue-source').textContent = catalogueBytes ? 'Edited here.' : 'Typed here.';
  catalogueBytes = null;
});

$('sample').addEventListener('click', () => {
  catalogueBytes = null;
  $('catalogue').value = SAMPLE.replace(/\r\n/g, '\n');
  $('catalogue-source').textContent = 'The worked example: five values, 250 mW, 1 %.';
});

$('upload').addEventListener('change', async () => {
  const file = $('upload').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  showCatalogue(bytes, file.name + ': ' + bytes.length + ' bytes, used exactly as they are until edited.');
});

$('make').addEventListener('click', async () => {
  if (busy) return;
  const args = ['--series', $('series').value, '--from', $('from').value.trim(), '--to', $('to').value.trim()];
  if ($('power').value.trim()) args.push('--power', $('power').value.trim());
  if ($('tolerance').value.trim()) args.push('--tolerance', $('tolerance').value.trim());
  setBusy(true);
  const made = await ask({type: 'make', args: args}, 'made');
  setBusy(false);
  $('maker-messages').textContent = made.errors || (made.text || '');
  if (made.type === 'made' && made.status === 0) {
    const values = made.out.length ? new TextDecoder('latin1').decode(made.out).split('\r\n').filter((l) => /^\d/.test(l)).length : 0;
    showCatalogue(made.out, 'Made by merantok-catalogue ' + args.join(' ') + ': ' + values + ' values.');
  }
});

// The catalogue tool's --check findings, or its --fix put in place of the
// catalogue (what it could not put right stays listed).
async function checkCatalogue(fix) {
  if (busy) return;
  setBusy(true);
  const made = await ask({type: 'make', args: [fix ? '--fix' : '--check', 'rset.in'],
    catalogue: catalogueToBytes()}, 'made');
  setBusy(false);
  const findings = $('check-findings');
  findings.hidden = false;
  if (made.type !== 'made') {
    findings.textContent = made.text || 'The check did not run.';
    return;
  }
  if (fix) {
    if (made.status !== 2) showCatalogue(made.out, 'Put right by merantok-catalogue --fix.');
    findings.textContent = made.errors || 'Nothing left to put right.';
  } else {
    const text = new TextDecoder().decode(made.out) + made.errors;
    findings.textContent = made.status === 0 ? 'The catalogue reads as meant.' + (text ? '\n' + text : '') : text;
  }
}
$('check-catalogue').addEventListener('click', () => checkCatalogue(false));
$('fix-catalogue').addEventListener('click', () => checkCatalogue(true));

// ---- runs ------------------------------------------------------------------

function answers() {
  const fields = ['vin', 'vout', 'accuracy', 'rload', 'rimax', 'rimin'];
  return [$('paralleling').value].concat(fields.map((id) => $(id).value.trim())).join('\n') + '\n';
}

function setBusy(on) {
  busy = on;
  for (const id of ['run', 'make', 'read-catalogue', 'check-catalogue', 'fix-catalogue']) $(id).disabled = on;
  $('cancel').disabled = !on;
}

let consoleHead = '';

function showConsole(head, tail, size) {
  const shown = $('console');
  if (size <= head.length + 0) {
    shown.textContent = head;
    $('console-note').textContent = '';
    return;
  }
  // A long transcript (a "*" for each accepted combination): its start and end.
  const tailStart = Math.max(head.length, size - tail.length);
  shown.textContent = head + '\n[… ' + (tailStart - head.length) + ' bytes not shown …]\n' +
    tail.slice(tail.length - (size - tailStart));
  $('console-note').textContent = 'The transcript has ' + size + ' bytes; the middle is not shown here. ' +
    'Download it for the whole text.';
}

async function run(answerText, wanted) {
  if (busy) return;
  setBusy(true);
  clearResults();
  consoleHead = '';
  $('progress').value = 0;
  $('status').textContent = 'Running…';
  onProgress = (update) => {
    $('progress').value = update.percent;
    consoleHead += update.text;
    $('console').textContent = consoleHead;
    $('status').textContent = 'Running… ' + update.percent.toFixed(1) + ' % done, ' +
      update.count.toLocaleString('en') + ' accepted so far.';
  };
  const result = await ask({type: 'run', rset: catalogueToBytes(), answers: answerText, wanted: wanted}, 'done');
  onProgress = null;
  setBusy(false);
  if (result.type !== 'done') {
    $('status').textContent = result.text ? 'The run failed: ' + result.text : 'Cancelled.';
    return;
  }
  runResult = result;
  showConsole(consoleHead, result.consoleTail, result.consoleSize);
  const consoleText = consoleHead + result.consoleTail;
  const message = programMessage(consoleText);
  $('message-box').hidden = !message;
  if (message) {
    $('message').textContent = message;
    $('advice').textContent = adviceFor(message);
  }
  if (result.status === 0) $('progress').value = 100;
  $('status').textContent = 'Finished with exit status ' + result.status + ' in ' + result.seconds.toFixed(2) +
    ' s: ' + result.rows.toLocaleString('en') + ' configurations in the report (' +
    Math.max(0, result.reportSize).toLocaleString('en') + ' bytes).';
  offerDownload('download-console', result.consoleBlob);
  if (result.reportBlob) offerDownload('download-report', result.reportBlob);
  $('make-csv').hidden = result.rows === 0;
  tableState.total = result.rows;
  tableState.offset = 0;
  refreshViews();
}

function offerDownload(id, blob) {
  const link = $(id);
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(blob);
  link.hidden = false;
}

function clearResults() {
  runResult = null;
  $('message-box').hidden = true;
  $('console').textContent = '';
  $('console-note').textContent = '';
  for (const id of ['download-report', 'download-csv', 'download-console', 'make-csv']) $(id).hidden = true;
  tableState.total = 0;
  for (const id of ['best-table', 'all-table']) $(id).replaceChildren();
  $('page-info').textContent = '';
  $('plot-line').textContent = '';
  $('plot-note').textContent = '';
  points = null;
  drawPlot();
}

$('run').addEventListener('click', () => run(answers(), Number($('vout').value)));
// Reading only: the program echoes the catalogue, then the answer 0 ends it.
$('read-catalogue').addEventListener('click', () => run('n\n0\n', NaN));
$('design').addEventListener('submit', (event) => event.preventDefault());

$('cancel').addEventListener('click', () => {
  if (!busy) return;
  worker.terminate();
  const resolve = waiting.get('any');
  waiting.clear();
  startWorker();
  setBusy(false);
  onProgress = null;
  if (resolve) resolve({type: 'cancelled'});
  $('status').textContent = 'Cancelled: the run was stopped and its partial report dropped.';
});

$('make-csv').addEventListener('click', async () => {
  $('make-csv').disabled = true;
  const made = await ask({type: 'csv'}, 'csv');
  $('make-csv').disabled = false;
  if (made.blob && made.status === 0) {
    offerDownload('download-csv', made.blob);
    $('make-csv').hidden = true;
  }
});

// ---- views -----------------------------------------------------------------

const COLUMN_TITLES = ['UpperR [Ω]', 'LowerR [Ω]', 'Vo [V]', 'Voload [V]', 'Loaded error [%]', 'Id [mA]',
  'Ri [Ω]', 'Spread up [%]', 'Spread down [%]', 'Worst spread [%]'];
const COLUMN_KEYS = ['upper', 'lower', 'vo', 'voload', 'error', 'id', 'ri', 'up', 'down', 'spread'];
const tableState = {key: 'report', descending: false, offset: 0, size: 50, total: 0};
let activeTab = 'console';

function fillTable(table, rows, sortable) {
  const head = document.createElement('tr');
  COLUMN_TITLES.forEach((title, i) => {
    const th = document.createElement('th');
    th.scope = 'col';
    if (sortable) {
      const button = document.createElement('button');
      button.type = 'button';
      const key = COLUMN_KEYS[i];
      const mark = tableState.key === key ? (tableState.descending ? ' ▼' : ' ▲') : '';
      button.textContent = title + mark;
      if (tableState.key === key) th.setAttribute('aria-sort', tableState.descending ? 'descending' : 'ascending');
      button.addEventListener('click', () => {
        tableState.descending = tableState.key === key ? !tableState.descending : false;
        tableState.key = key;
        tableState.offset = 0;
        refreshTable().then(() => table.querySelector('th button:nth-child(1)') &&
          table.rows[0].cells[i].firstChild.focus());
      });
      th.append(button);
    } else {
      th.textContent = title;
    }
    head.append(th);
  });
  const body = rows.map((row) => {
    const tr = document.createElement('tr');
    row.cells.forEach((cell, i) => {
      const td = document.createElement('td');
      td.textContent = cell;
      if (i < 2) td.className = 'name';
      tr.append(td);
    });
    tr.title = row.line;
    return tr;
  });
  table.replaceChildren(head, ...body);
}

// The report tool's arguments for the ranking and filters chosen.
function bestArguments() {
  const args = ['--by', $('ranking').value, '--top', $('best-count').value];
  if ($('ranking').value === 'ri') args.push('--ri', $('best-ri').value.trim());
  if ($('best-singles').checked) args.push('--singles');
  for (const [id, option] of [['best-spread', '--max-spread'], ['best-current', '--max-current'],
    ['best-ri-min', '--ri-min'], ['best-ri-max', '--ri-max']]) {
    if ($(id).value.trim()) args.push(option, $(id).value.trim());
  }
  return args;
}

async function refreshBest() {
  if (!tableState.total) return;
  const reply = await ask({type: 'best', args: bestArguments()}, 'best');
  $('best-messages').textContent = reply.errors || reply.text || '';
  fillTable($('best-table'), reply.rows || [], false);
}

async function refreshTable() {
  if (!tableState.total) return;
  $('page-info').textContent = 'Sorting…';
  const reply = await ask({type: 'page', key: tableState.key, descending: tableState.descending,
    offset: tableState.offset, count: tableState.size}, 'page');
  fillTable($('all-table'), reply.rows || [], true);
  const last = Math.min(tableState.total, tableState.offset + tableState.size);
  $('page-info').textContent = 'Rows ' + (tableState.offset + 1).toLocaleString('en') + '–' +
    last.toLocaleString('en') + ' of ' + tableState.total.toLocaleString('en');
}

function turnPage(to) {
  const lastPage = Math.max(0, Math.ceil(tableState.total / tableState.size) - 1) * tableState.size;
  tableState.offset = Math.min(lastPage, Math.max(0, to));
  refreshTable();
}
$('first-page').addEventListener('click', () => turnPage(0));
$('previous-page').addEventListener('click', () => turnPage(tableState.offset - tableState.size));
$('next-page').addEventListener('click', () => turnPage(tableState.offset + tableState.size));
$('last-page').addEventListener('click', () => turnPage(Infinity));
$('ranking').addEventListener('change', refreshBest);
$('best-count').addEventListener('change', refreshBest);
$('best-apply').addEventListener('click', refreshBest);
$('best-form').addEventListener('submit', (event) => {
  event.preventDefault();
  refreshBest();
});

// ---- the plot ----------------------------------------------------------

const PLOT_LIMIT = 40000;
let points = null;

async function refreshPlot() {
  if (!tableState.total) return;
  const reply = await ask({type: 'points', limit: PLOT_LIMIT}, 'points');
  points = reply.points;
  plotCursor = -1;
  drawPlot();
  $('plot-note').textContent = points && points.step > 1
    ? 'Showing ' + points.rows.length.toLocaleString('en') + ' of ' + points.total.toLocaleString('en') +
      ' configurations: one in every ' + points.step + ', in report order. The table holds them all.'
    : '';
}

function drawPlot() {
  merantokPlot.draw($('plot'), points, $('plot-legend'));
}

let plotCursor = -1;  // the dot the keys stepped to

async function showPlotLine(row) {
  const reply = await ask({type: 'line', row: row}, 'line');
  if (reply.row) $('plot-line').textContent = reply.row.line;
}

$('plot').addEventListener('pointermove', (event) => {
  if (!points) return;
  const row = merantokPlot.nearest($('plot'), points, event);
  if (row !== null) showPlotLine(row);
});

$('plot').addEventListener('keydown', (event) => {
  if (!points || points.rows.length === 0) return;
  const steps = {ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: 100, PageDown: -100};
  if (!(event.key in steps)) return;
  event.preventDefault();
  plotCursor = Math.min(points.rows.length - 1, Math.max(0, plotCursor + steps[event.key]));
  drawPlot();
  merantokPlot.mark($('plot'), points, plotCursor);
  showPlotLine(points.rows[plotCursor]);
});

function refreshViews() {
  if (activeTab === 'best') refreshBest();
  if (activeTab === 'table') refreshTable();
  if (activeTab === 'plot') refreshPlot();
}

const TABS = ['console', 'best', 'table', 'plot'];
function selectTab(name) {
  activeTab = name;
  for (const tab of TABS) {
    $('tab-' + tab).setAttribute('aria-selected', String(tab === name));
    $('tab-' + tab).tabIndex = tab === name ? 0 : -1;
    $('view-' + tab).hidden = tab !== name;
  }
  refreshViews();
}
TABS.forEach((tab, i) => {
  $('tab-' + tab).addEventListener('click', () => selectTab(tab));
  $('tab-' + tab).addEventListener('keydown', (event) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (!step) return;
    const next = TABS[(i + step + TABS.length) % TABS.length];
    selectTab(next);
    $('tab-' + next).focus();
  });
});

startWorker();
selectTab('console');
$('sample').click();
