// The page: the catalogue and design form, runs in the worker, the answer
// first and the views of the results below. Every text from the program, a
// catalogue or a report is shown as text (textContent, value), never parsed
// as markup.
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
  [/is not a valid integer value/, 'A resistor line that is not a whole number of ohms: units or multipliers (4k7, 47k, 4700R), a decimal point, a trailing blank, a tab, a lower-case p or t, or a number beyond the 64-bit range. Write plain ohms (4700), or hexadecimal with $ or 0x. Check names the line.'],
  [/is not a valid floating point value/, 'A P or T line whose number is not valid (it is quoted with its letter replaced by 0). Write the letter directly followed by the number (P250, T1): no unit, sign or blank after the letter. In the page the decimal separator is the point.'],
  [/Invalid numeric input/, 'An answer is not a number. Accepted: an optional sign, digits with an optional ".", and an optional exponent (1.5e3). The point is always ".", so 12,5 is an error, and text glued to the number (12V, 5e, 0x10) is too.'],
  [/Out of memory/, 'The memory for the element tables could not be had. Each table takes about 16 MB, and paralleling needs a second one and the names of all pairs. Close other tabs, or choose no paralleling.'],
  [/Floating point division by zero/, 'A catalogue value of 0, or two values that add up to zero. Remove zero values from the catalogue.'],
  [/Invalid floating point operation/, '0 divided by 0, typically a 0 in the catalogue combined with itself. Remove zero values.'],
  [/Floating point overflow/, 'A value beyond the range of the program\'s numbers (about 3.4 × 10^38): in a T line, or in the search from extreme inputs. Use realistic values.'],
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

const worker = new WorkerClient('worker.js');
let hasDesignTool = false;
let busy = false;

// Where the page's own policy was broken, for the tests and for anyone who
// looks: the page's count here, the worker's in its hello.
let policyViolations = 0;
document.addEventListener('securitypolicyviolation', () => ++policyViolations);

function setBusy(on) {
  busy = on;
  for (const id of ['make', 'read-catalogue', 'check-catalogue', 'fix-catalogue', 'make-table', 'best-apply']) {
    $(id).disabled = on;
  }
  // Run stays focusable while busy so focus is not lost; a press is ignored.
  $('run').setAttribute('aria-disabled', String(on));
  $('cancel').disabled = !on;
}

// ---- the catalogue -----------------------------------------------------

let catalogueBytes = null;  // an opened file's bytes, used as they are until edited

function catalogueToBytes() {
  if (catalogueBytes) return catalogueBytes;
  return merantokCatalogue.encode($('catalogue').value, $('crlf').checked);
}

// Anything said about the catalogue before goes when it changes.
function catalogueChanged() {
  $('check-findings').hidden = true;
  $('check-findings').textContent = '';
  showCatalogueProblem(null);
  offerCatalogueDownload();
  merantokState.save();
}

function showCatalogue(bytes, source) {
  $('catalogue').value = merantokCatalogue.decode(bytes);
  catalogueBytes = bytes;
  $('catalogue-source').textContent = source;
  catalogueChanged();
}

function showCatalogueProblem(problem) {
  $('catalogue-problem').hidden = !problem;
  $('catalogue-problem-text').textContent = problem ? problem.text : '';
  $('catalogue-problem-advice').textContent = problem ? problem.advice : '';
  $('fix-line-ends').hidden = !(problem && problem.fix);
}

let catalogueLink = null;
function offerCatalogueDownload() {
  if (catalogueLink) URL.revokeObjectURL(catalogueLink);
  // What the program reads: the catalogue with CR LF line ends.
  catalogueLink = URL.createObjectURL(new Blob([merantokCatalogue.withCrlf(catalogueToBytes())],
    {type: 'text/plain'}));
  $('download-catalogue').href = catalogueLink;
}

$('catalogue').addEventListener('input', () => {
  $('catalogue-source').textContent = catalogueBytes ? 'Edited here.' : 'Typed here.';
  catalogueBytes = null;
  catalogueChanged();
});
$('crlf').addEventListener('change', catalogueChanged);

$('sample').addEventListener('click', () => {
  catalogueBytes = null;
  $('catalogue').value = SAMPLE.replace(/\r\n/g, '\n');
  $('catalogue-source').textContent = 'The worked example: five values, 250 mW, 1 %.';
  catalogueChanged();
});

$('upload').addEventListener('change', async () => {
  const file = $('upload').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  showCatalogue(bytes, file.name + ': ' + bytes.length + ' bytes, used exactly as they are until edited.');
  showCatalogueProblem(merantokCatalogue.lfOnly(bytes) ? merantokCatalogue.problem(bytes) : null);
});

$('fix-line-ends').addEventListener('click', () => {
  showCatalogue(merantokCatalogue.withCrlf(catalogueToBytes()), 'Line ends put right: every line ends with CR LF.');
  $('catalogue').focus();
});

$('make').addEventListener('click', async () => {
  if (busy) return;
  const checked = merantokFields.checkAll([
    {id: 'from', kind: 'ohms'}, {id: 'to', kind: 'ohms'}, {id: 'power', kind: 'milliwatts'},
    {id: 'tolerance', kind: 'percent', options: {optional: true}}]);
  if (!checked.ok) {
    checked.first.focus();
    return;
  }
  const v = checked.values;
  const args = ['--series', $('series').value, '--from', v.from.text, '--to', v.to.text, '--power', v.power.text];
  if (!v.tolerance.empty) args.push('--tolerance', v.tolerance.text);
  setBusy(true);
  const made = await worker.ask({type: 'make', args: args});
  setBusy(false);
  $('maker-messages').textContent = made.errors || (made.text || '');
  if (made.type === 'made' && made.status === 0) {
    const values = new TextDecoder('latin1').decode(made.out).split('\r\n').filter((l) => /^\d/.test(l)).length;
    showCatalogue(made.out, 'Made by merantok-catalogue ' + args.join(' ') + ': ' + values + ' values.');
  }
});

// The catalogue tool's --check findings, or its --fix put in place of the
// catalogue (what it could not put right stays listed).
async function checkCatalogue(fix) {
  if (busy) return;
  setBusy(true);
  const made = await worker.ask({type: 'make', args: [fix ? '--fix' : '--check', 'rset.in'],
    catalogue: catalogueToBytes()});
  setBusy(false);
  const findings = $('check-findings');
  if (made.type !== 'made') {
    findings.hidden = false;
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
  findings.hidden = false;
}
$('check-catalogue').addEventListener('click', () => checkCatalogue(false));
$('fix-catalogue').addEventListener('click', () => checkCatalogue(true));

// ---- the design ----------------------------------------------------------

const DESIGN_FIELDS = [
  {id: 'vin', kind: 'volts'},
  {id: 'vout', kind: 'volts', check: (v, values) =>
    values.vin.ok && v >= values.vin.value ? 'Must be less than the input voltage.' : ''},
  {id: 'accuracy', kind: 'percent', check: (v) => (v >= 100 ? 'Must be less than 100 %.' : '')},
  {id: 'rload', kind: 'kilohms'},
  {id: 'rimax', kind: 'kilohms'},
  {id: 'rimin', kind: 'kilohms', check: (v, values) =>
    values.rimax.ok && v >= values.rimax.value ? 'Must be less than the maximum.' : ''},
];

// The design as read from the fields, or null (the fields marked) when one
// does not read.
function readDesign() {
  const checked = merantokFields.checkAll(DESIGN_FIELDS);
  if (!checked.ok) {
    checked.first.focus();
    return null;
  }
  const v = checked.values;
  const text = $('catalogue').value;
  return {
    answers: [$('paralleling').value].concat(DESIGN_FIELDS.map((f) => v[f.id].text)).join('\n') + '\n',
    vin: v.vin.value, vout: v.vout.value, deviation: v.accuracy.value, load: v.rload.value * 1000,
    pmax: merantokCatalogue.powerLimit(catalogueBytes ? merantokCatalogue.decode(catalogueBytes) : text),
    values: v,
  };
}

// ---- runs ------------------------------------------------------------------

let consoleHead = '';
let lastDesign = null;
let runState = {rows: 0, reportSize: -1};

function showConsole(head, tail, size) {
  const shown = $('console');
  if (size <= head.length) {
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

// The wait so far, from the press of Run.
let runStarted = 0;
const waited = () => ((performance.now() - runStarted) / 1000).toFixed(2) + ' s';
let progressUpdates = 0;  // progress updates shown in this run

function phase(text) {
  $('status').textContent = text + ' (' + waited() + ')';
}

function showMessage(title, message, advice) {
  $('message-box').hidden = false;
  $('message-title').textContent = title;
  $('message').textContent = message;
  $('advice').textContent = advice;
}

async function run(design) {
  setBusy(true);
  clearResults();
  consoleHead = '';
  progressUpdates = 0;
  $('progress').value = 0;
  phase('Searching: the program is running');
  const result = await worker.ask({type: 'run', rset: catalogueToBytes(), answers: design.answers,
    design: {vin: design.vin, vout: design.vout, deviation: design.deviation}}, (update) => {
    if (update.type === 'phase') {
      phase('Reading the report the program wrote');
      return;
    }
    ++progressUpdates;
    $('progress').value = update.percent;
    consoleHead += update.text;
    $('console').textContent = consoleHead;
    phase('Searching: ' + update.percent.toFixed(1) + ' % done, ' + update.count.toLocaleString('en') +
      ' accepted so far');
  });
  if (result.type !== 'done') {
    setBusy(false);
    $('status').textContent = result.type === 'cancelled' ? 'Cancelled: the run was stopped and its partial report dropped.'
      : 'The run failed: ' + result.text;
    return;
  }
  lastDesign = design;
  runState = {rows: result.count, reportSize: result.reportSize, status: result.status};
  showConsole(consoleHead, result.consoleTail, result.consoleSize);
  const message = programMessage(consoleHead + result.consoleTail);
  if (message) showMessage('The program says', message, adviceFor(message));
  if (result.status === 0) $('progress').value = 100;
  offerDownload('download-console', result.consoleBlob);
  if (result.reportBlob) offerDownload('download-report', result.reportBlob);
  $('make-csv').hidden = result.count === 0;
  if (result.count > 0) {
    phase('Reading the report: ranking ' + result.count.toLocaleString('en') + ' configurations');
    await refreshBest();
  } else {
    showNothingPassed(design);
  }
  setBusy(false);
  $('status').textContent = 'Finished with exit status ' + result.status + ' after a wait of ' + waited() + ': ' +
    result.count.toLocaleString('en') + ' configurations in the report (' +
    Math.max(0, result.reportSize).toLocaleString('en') + ' bytes).';
  $('status').dataset.updates = String(progressUpdates);
  offerTable();
  if (matchMedia('(max-width: 700px)').matches) $('answer-section').scrollIntoView();
}

function showNothingPassed(design) {
  merantokAnswer.show($('answer'), [], design, 'No divider passes: none of the pairs meets every limit ' +
    '(the output window of ±' + design.deviation + ' % under load, Ri between the two limits, and each ' +
    'element\'s dissipation below P). Try a wider accuracy, a wider Ri window, or paralleling.');
}

function offerDownload(id, blob) {
  const link = $(id);
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(blob);
  link.hidden = false;
}

function clearResults() {
  designAnswer = null;
  $('message-box').hidden = true;
  $('console').textContent = '';
  $('console-note').textContent = '';
  for (const id of ['download-report', 'download-csv', 'download-console', 'make-csv']) $(id).hidden = true;
  tableState.total = 0;
  runState = {rows: 0, reportSize: -1};
  for (const id of ['best-table', 'all-table']) $(id).replaceChildren();
  $('answer').replaceChildren();
  $('page-info').textContent = '';
  $('plot-line').textContent = '';
  $('plot-note').textContent = '';
  $('table-offer').hidden = true;
  $('program-offer').hidden = true;
  points = null;
  drawPlot();
}

function startRun() {
  if (busy) return;
  const design = readDesign();
  if (!design) return;
  const problem = merantokCatalogue.problem(catalogueToBytes());
  if (problem) {
    showCatalogueProblem(problem);
    showMessage('The page found', problem.text, problem.advice);
    $('status').textContent = 'Not run: the catalogue needs attention first.';
    return;
  }
  runStarted = performance.now();
  merantokState.save();
  if (hasDesignTool) designRun(design);
  else run(design);
}

// ---- the design tool: the answer first, ranked while it searches ----------

// The design tool's arguments: the design in its units (resistances in
// ohms), the legs, and the ranking and filters chosen.
function designArguments(design) {
  const v = design.values;
  const ohms = (id) => merantokFields.scaled(v[id].text, 3);
  const args = ['--vin', v.vin.text, '--vout', v.vout.text, '--deviation', v.accuracy.text, '--load', ohms('rload'),
    '--ri-max', ohms('rimax'), '--ri-min', ohms('rimin')];
  if ($('paralleling').value === 'y') args.push('--parallel');
  if ($('series-pairs').checked) args.push('--series');
  const ranking = bestArguments();
  return ranking ? args.concat(ranking) : null;
}

function describedResult(result) {
  return Object.assign({}, result, {
    spread_pct: Math.max(Math.abs(result.spread_up_pct), Math.abs(result.spread_down_pct)),
  });
}

let designAnswer = null;

async function designRun(design) {
  const args = designArguments(design);
  if (!args) return;
  setBusy(true);
  clearResults();
  phase('Searching: ranking while searching');
  const reply = await worker.ask({type: 'design', args: args, catalogue: catalogueToBytes()});
  setBusy(false);
  if (reply.type !== 'design') {
    $('status').textContent = reply.type === 'cancelled' ? 'Cancelled.' : 'The design failed: ' + reply.text;
    return;
  }
  lastDesign = design;
  designAnswer = reply.answer;
  if (reply.answer && reply.answer.design) design.pmax = reply.answer.design.pmax_w;
  if (reply.status === 0) {
    const rows = reply.answer.results.map(describedResult);
    merantokAnswer.show($('answer'), rows, design, '');
    fillTable($('best-table'), rows, false);
  } else if (reply.status === 1) {
    merantokAnswer.diagnosis($('answer'), reply.answer.diagnosis || {});
  } else {
    showMessage('The design tool says', reply.errors, reply.status === 2
      ? 'A catalogue line or a value it cannot use: Check names the line and what to write.'
      : 'The catalogue could not be read.');
  }
  $('best-messages').textContent = reply.status >= 2 ? '' : reply.errors;
  $('status').textContent = (reply.answer ? 'Ranked the best of ' +
    reply.answer.combinations.toLocaleString('en') + ' combinations' : 'Stopped') + ' after a wait of ' + waited() + '.';
  offerProgramRun(reply.answer);
  if (matchMedia('(max-width: 700px)').matches) $('answer-section').scrollIntoView();
}

// The program's own run, on request: what it would write, estimated.
const REPORT_BYTES_PER_LINE = 130;
function offerProgramRun(answer) {
  $('program-offer').hidden = !answer;
  if (!answer) return;
  const lines = answer.passed !== undefined ? answer.passed : answer.combinations;
  const bytes = lines * REPORT_BYTES_PER_LINE;
  $('program-estimate').textContent = 'The program\'s own run writes rcon.txt and its console: ' +
    (answer.passed !== undefined ? '' : 'at most ') + lines.toLocaleString('en') + ' lines, about ' +
    (bytes / 1e6).toLocaleString('en', {maximumFractionDigits: 1}) + ' MB, held in this page.';
}

$('run-program').addEventListener('click', () => {
  if (busy || !lastDesign) return;
  runStarted = performance.now();
  $('program-offer').hidden = true;
  run(lastDesign);
});

$('design').addEventListener('submit', (event) => {
  event.preventDefault();
  startRun();
});
// Reading only: the program echoes the catalogue, then the answer 0 ends it.
$('read-catalogue').addEventListener('click', () => {
  if (busy) return;
  runStarted = performance.now();
  run({answers: 'n\n0\n', vin: NaN, vout: NaN, deviation: NaN, load: NaN, pmax: NaN});
});

$('cancel').addEventListener('click', () => {
  if (!busy) return;
  worker.cancel();
  setBusy(false);
  $('run').focus();
});

$('make-csv').addEventListener('click', async () => {
  $('make-csv').disabled = true;
  $('status').textContent = 'Writing the CSV…';
  const made = await worker.ask({type: 'csv'});
  $('make-csv').disabled = false;
  if (made.blob && made.status === 0) {
    offerDownload('download-csv', made.blob);
    $('make-csv').hidden = true;
    $('status').textContent = 'The CSV is ready to download.';
  }
});

// ---- the answer and the best list ------------------------------------------

const COLUMNS = [
  ['UpperR [Ω]', 'upper', (r) => r.upper],
  ['LowerR [Ω]', 'lower', (r) => r.lower],
  ['Vo [V]', 'vo_v', (r) => r.vo_v.toFixed(5)],
  ['Voload [V]', 'voload_v', (r) => r.voload_v.toFixed(5)],
  ['Loaded error [%]', 'error_pct', (r) => (r.error_pct === r.error_pct ? r.error_pct.toFixed(4) : '')],
  ['Id [mA]', 'id_ma', (r) => String(r.id_ma)],
  ['Ri [Ω]', 'ri_ohm', (r) => r.ri_ohm.toFixed(3)],
  ['Spread up [%]', 'spread_up_pct', (r) => r.spread_up_pct.toFixed(3)],
  ['Spread down [%]', 'spread_down_pct', (r) => r.spread_down_pct.toFixed(3)],
  ['Worst spread [%]', 'spread_pct', (r) => r.spread_pct.toFixed(3)],
];
const tableState = {key: 'report', descending: false, offset: 0, size: 50, total: 0};
let activeTab = 'console';

function fillTable(table, rows, sortable) {
  const head = document.createElement('tr');
  COLUMNS.forEach(([title, key], i) => {
    const th = document.createElement('th');
    th.scope = 'col';
    if (sortable) {
      const button = document.createElement('button');
      button.type = 'button';
      const mark = tableState.key === key ? (tableState.descending ? ' ▼' : ' ▲') : '';
      button.textContent = title + mark;
      if (tableState.key === key) th.setAttribute('aria-sort', tableState.descending ? 'descending' : 'ascending');
      button.addEventListener('click', () => {
        tableState.descending = tableState.key === key ? !tableState.descending : false;
        tableState.key = key;
        tableState.offset = 0;
        refreshTable().then(() => table.rows[0].cells[i].firstChild.focus());
      });
      th.append(button);
    } else {
      th.textContent = title;
    }
    head.append(th);
  });
  const body = rows.map((row) => {
    const tr = document.createElement('tr');
    COLUMNS.forEach(([, , cell], i) => {
      const td = document.createElement('td');
      td.textContent = cell(row);
      if (i < 2) td.className = 'name';
      tr.append(td);
    });
    tr.title = row.line;
    return tr;
  });
  table.replaceChildren(head, ...body);
}

const FILTER_FIELDS = [
  {id: 'best-ri', kind: 'ohms', options: {optional: true}},
  {id: 'best-spread', kind: 'percent', options: {optional: true}},
  {id: 'best-current', kind: 'milliamps', options: {optional: true}},
  {id: 'best-ri-min', kind: 'ohms', options: {optional: true}},
  {id: 'best-ri-max', kind: 'ohms', options: {optional: true}},
];

// The report tool's arguments for the ranking and filters chosen; null when
// a filter does not read (it is marked).
function bestArguments() {
  const checked = merantokFields.checkAll(FILTER_FIELDS);
  if (!checked.ok) {
    $('filters').open = true;
    return null;
  }
  const v = checked.values;
  const args = ['--by', $('ranking').value, '--top', $('best-count').value];
  if ($('ranking').value === 'ri') args.push('--ri', v['best-ri'].empty ? '1000' : v['best-ri'].text);
  if ($('best-singles').checked) args.push('--singles');
  for (const [id, option] of [['best-spread', '--max-spread'], ['best-current', '--max-current'],
    ['best-ri-min', '--ri-min'], ['best-ri-max', '--ri-max']]) {
    if (!v[id].empty) args.push(option, v[id].text);
  }
  return args;
}

async function refreshBest() {
  // Before the program's run the design tool ranks: it runs again.
  if (hasDesignTool && designAnswer && !runState.rows) {
    if (!busy) startRun();
    return;
  }
  if (!runState.rows || !lastDesign) return;
  const args = bestArguments();
  if (!args) return;
  const reply = await worker.ask({type: 'best', args: args});
  $('best-messages').textContent = reply.errors || reply.text || '';
  const rows = reply.rows || [];
  fillTable($('best-table'), rows, false);
  merantokAnswer.show($('answer'), rows, lastDesign,
    'No configuration passes the filters chosen: widen them under “Rankings and filters”.');
}

$('ranking').addEventListener('change', () => { merantokState.save(); refreshBest(); });
$('best-count').addEventListener('change', () => { merantokState.save(); refreshBest(); });
$('best-form').addEventListener('submit', (event) => {
  event.preventDefault();
  merantokState.save();
  // The filters are checked even before there is anything to rank.
  if (bestArguments()) refreshBest();
});

// ---- the table, on request ---------------------------------------------------

// What a row costs in the worker: eight numbers, two names and its place.
const TABLE_BYTES_PER_ROW = 8 * 9 + 64;
const TABLE_LIMIT = 4000000;  // rows the page holds; beyond, the CSV is the way

function offerTable() {
  const rows = runState.rows;
  $('table-offer').hidden = rows === 0;
  if (rows === 0) return;
  const megabytes = Math.ceil((rows * TABLE_BYTES_PER_ROW) / 1e6);
  const report = (Math.max(0, runState.reportSize) / 1e6).toFixed(1);
  if (rows > TABLE_LIMIT) {
    $('table-estimate').textContent = 'The report has ' + rows.toLocaleString('en') + ' lines (' + report +
      ' MB): a table of them would take about ' + megabytes.toLocaleString('en') + ' MB, more than a page ' +
      'should hold. Download rcon.txt or the CSV instead; the best list above is ranked from all of them.';
    $('make-table').hidden = true;
  } else {
    $('table-estimate').textContent = 'The report has ' + rows.toLocaleString('en') + ' lines (' + report +
      ' MB); their table takes about ' + megabytes.toLocaleString('en') + ' MB in the page.';
    $('make-table').hidden = false;
  }
}

$('make-table').addEventListener('click', async () => {
  if (busy) return;
  setBusy(true);
  const began = performance.now();
  $('page-info').textContent = 'Reading the report into the table…';
  const made = await worker.ask({type: 'table'});
  setBusy(false);
  tableState.total = made.total || 0;
  tableState.offset = 0;
  $('table-offer').hidden = true;
  $('page-info').textContent = '';
  $('plot-offer').hidden = true;
  $('status').textContent = 'The table holds ' + tableState.total.toLocaleString('en') + ' configurations, read in ' +
    ((performance.now() - began) / 1000).toFixed(2) + ' s.';
  await refreshTable();
});

async function refreshTable() {
  if (!tableState.total) return;
  $('page-info').textContent = 'Sorting…';
  const reply = await worker.ask({type: 'page', key: tableState.key, descending: tableState.descending,
    offset: tableState.offset, count: tableState.size});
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

// ---- the plot ----------------------------------------------------------

const PLOT_LIMIT = 40000;
let points = null;
let plotCursor = -1;  // the index of the dot selected

async function refreshPlot() {
  if (!tableState.total) return;
  const reply = await worker.ask({type: 'points', limit: PLOT_LIMIT});
  points = reply.points;
  plotCursor = -1;
  drawPlot();
  $('plot-note').textContent = points && points.step > 1
    ? 'Showing ' + points.rows.length.toLocaleString('en') + ' of ' + points.total.toLocaleString('en') +
      ' configurations: one in every ' + points.step + ', in report order. The table holds them all.'
    : '';
}

function drawPlot() {
  merantokPlot.draw($('plot'), points, $('plot-legend'), plotCursor);
}

let lineRequest = 0;
async function selectDot(k) {
  plotCursor = k;
  drawPlot();
  const asked = ++lineRequest;
  const reply = await worker.ask({type: 'line', row: points.rows[k]});
  // Only the latest selection's line is shown.
  if (asked !== lineRequest || !reply.row) return;
  $('plot-line').textContent = reply.row.line;
  $('plot-line').dataset.row = String(points.rows[k]);
}

$('plot').addEventListener('pointermove', (event) => {
  if (!points || event.pointerType !== 'mouse') return;
  const k = merantokPlot.nearest($('plot'), points, event, 10);
  if (k !== null && k !== plotCursor) selectDot(k);
});
// A tap (or click) selects the nearest dot within a finger's width.
$('plot').addEventListener('pointerdown', (event) => {
  if (!points) return;
  const k = merantokPlot.nearest($('plot'), points, event, event.pointerType === 'mouse' ? 10 : 24);
  if (k !== null) selectDot(k);
});

$('plot').addEventListener('keydown', (event) => {
  if (!points || points.rows.length === 0) return;
  const directions = {ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  if (!(event.key in directions)) return;
  event.preventDefault();
  const k = plotCursor < 0 ? merantokPlot.first($('plot'), points)
    : merantokPlot.neighbour($('plot'), points, plotCursor, directions[event.key]);
  if (k !== null) selectDot(k);
});

window.addEventListener('resize', () => drawPlot());

// ---- tabs --------------------------------------------------------------

function refreshViews() {
  // The best list is filled by each run and each change of the filters.
  if (activeTab === 'table') refreshTable();
  if (activeTab === 'plot') {
    $('plot-offer').hidden = tableState.total > 0 || runState.rows === 0;
    refreshPlot();
  }
}

const TABS = ['console', 'best', 'table', 'plot'];
function selectTab(name) {
  activeTab = name;
  for (const tab of TABS) {
    $('tab-' + tab).setAttribute('aria-selected', String(tab === name));
    $('tab-' + tab).tabIndex = tab === name ? 0 : -1;
    $('view-' + tab).hidden = tab !== name;
  }
  if (name === 'plot') drawPlot();
  refreshViews();
}
TABS.forEach((tab, i) => {
  $('tab-' + tab).addEventListener('click', () => selectTab(tab));
  $('tab-' + tab).addEventListener('keydown', (event) => {
    const to = {ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: TABS.length - 1}[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const next = TABS[(to + TABS.length) % TABS.length];
    selectTab(next);
    $('tab-' + next).focus();
  });
});

// ---- the state ----------------------------------------------------------

for (const input of document.querySelectorAll('[data-kept]')) {
  input.addEventListener('change', () => merantokState.save());
}

worker.ask({type: 'hello'}).then((hello) => {
  hasDesignTool = hello.design === true;
  $('series-pairs').disabled = !hasDesignTool;
  $('series-note').hidden = hasDesignTool;
  document.body.dataset.ready = 'true';
});

selectTab('console');
if (merantokState.restore()) {
  $('catalogue-source').textContent = 'As you left it (kept in this browser, or from the link).';
  offerCatalogueDownload();
  merantokState.save();
} else {
  $('sample').click();
}
