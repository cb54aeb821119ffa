// The design form and the runs: the answer follows the fields as they are
// typed (the design tool's, a moment after the last keystroke, the one shown
// marked out of date until then), and the program's own run with its
// console, progress and messages follows on request.
import * as answerView from './answer.js';
import * as catalogueText from './catalogue_text.js';
import * as fields from './fields.js';
import * as jobView from './job_view.js';
import {$, catalogueAsText, catalogueToBytes, changed, makeSeriesCatalogue, separator, seriesRequest, setBusy,
  showCatalogueProblem} from './page.js';
import {state} from './page_state.js';
import {adviceFor, pageWords, programMessage} from './program_messages.js';
import {drawPlot, fillTable, offerTable, rankingChoice, refreshBest} from './results_view.js';
import * as savedState from './saved_state.js';
import * as streams from './stream_download.js';
import {textToBytes} from './text.js';
import {REPLY, REQUEST} from './worker_messages.js';

// ---- the design ----------------------------------------------------------

// No load, in the dialogue's kilohms: the largest answer whose Rload (times
// 1000) is still a float, the largest one (3.40282347e38 Ω), whose
// reciprocal the formulas add to 1 / Rlower as nothing: the report's
// Voload is its Vo. One more digit's worth overflows.
export const NO_LOAD_KILOHMS = '340282340000000000000000000000000000';

const DESIGN_FIELDS = [
  {id: 'vin', kind: 'volts'},
  {id: 'vout', kind: 'volts', check: (v, values) =>
    values.vin.ok && v >= values.vin.value ? 'Must be less than the input voltage.' : ''},
  {id: 'accuracy', kind: 'percent', check: (v) => (v >= 100 ? 'Must be less than 100 %.' : '')},
  {id: 'rload', kind: 'kilohms', options: {optional: true, infinite: true}},
  {id: 'rimax', kind: 'kilohms'},
  {id: 'rimin', kind: 'kilohms', check: (v, values) =>
    values.rimax.ok && v >= values.rimax.value ? 'Must be less than the maximum.' : ''},
];

// The design as read from the fields, or null (the fields marked, the first
// focused when `focus`) when one does not read. An empty load, or No load,
// is no load.
function readDesign(focus) {
  const noLoad = $('no-load').checked;
  const checked = fields.checkAll(DESIGN_FIELDS.filter((f) => !(noLoad && f.id === 'rload')));
  if (noLoad) fields.mark($('rload'), '');
  if (!checked.ok) {
    if (focus) checked.first.focus();
    return null;
  }
  const v = checked.values;
  const load = noLoad || v.rload.empty ? null : v.rload;
  const loadKilohms = load ? load.text : NO_LOAD_KILOHMS;
  const loadSpelled = load ? load.spelled : NO_LOAD_KILOHMS + 'k';
  return {
    answers: [$('paralleling').value, v.vin.text, v.vout.text, v.accuracy.text, loadKilohms, v.rimax.text,
      v.rimin.text].join('\n') + '\n',
    vin: v.vin.value, vout: v.vout.value, deviation: v.accuracy.value,
    load: load ? load.value * 1000 : Infinity, noLoad: !load, loadKilohms: loadKilohms, loadSpelled: loadSpelled,
    pmax: catalogueText.powerLimit(catalogueAsText(), separator()),
    values: v,
  };
}

$('no-load').addEventListener('change', () => {
  $('rload').disabled = $('no-load').checked;
});
$('rload').addEventListener('input', () => {
  if ($('rload').value.trim() !== '') $('no-load').checked = false;
});
for (const id of ['vin', 'vout', 'accuracy', 'rload', 'rimax', 'rimin', 'no-load', 'paralleling', 'series-pairs', 'job']
  .concat(jobView.FIELD_IDS)) {
  for (const kind of ['input', 'change']) $(id).addEventListener(kind, () => changed('design'));
}
$('job').addEventListener('change', () => jobView.showFields($('job').value));

// The design of the job chosen: the divider's, or another job's with the
// power limit its answer names.
function readChosen(focus) {
  const job = $('job').value;
  // The board's values are a field of every job: the divider's design
  // does not read without them either.
  if (job === 'divider') {
    const design = readDesign(focus);
    return design && jobView.partsArguments(focus) ? design : null;
  }
  const design = jobView.read(job, focus);
  if (design) design.pmax = catalogueText.powerLimit(catalogueAsText(), separator());
  return design;
}

// The design tool's arguments for a design of any job; null when a filter
// of the divider's does not read.
function chosenArguments(design, quiet) {
  return design.job ? design.args : designArguments(design, quiet);
}

// ---- the answer as the fields are typed ---------------------------------

// The wait after a keystroke before the answer is worked out: long enough
// for the next key of a number, short enough to feel immediate.
const ANSWER_DELAY_MS = 250;

let pending = null;      // the answer asked for and not begun: {rerank, focus, force}
let answering = false;   // one is being worked out
let delay = 0;           // the timer of the wait after a keystroke
let shownKey = null;     // what the answer shown was worked out from
// The program's reading of the catalogue was asked for after the last
// change: the answer to that change leaves what the reading showed.
let keepReading = false;

// What an answer depends on, as one text.
function answerKey(design, args) {
  return JSON.stringify([state.catalogueVersion, separator(), design.answers, args, $('series-pairs').checked,
    $('best-count').value]);
}

function markStale(why) {
  $('answer').classList.add('stale');
  $('answer').setAttribute('aria-busy', 'true');
  $('answer-stale').hidden = false;
  $('answer-stale').textContent = 'Out of date: ' + why;
  document.body.dataset.answer = 'stale';
}

function markFresh() {
  $('answer').classList.remove('stale');
  $('answer').removeAttribute('aria-busy');
  $('answer-stale').hidden = true;
  document.body.dataset.answer = 'fresh';
}

const COMING = 'the fields have changed since this answer, and the new one is being worked out.';

// Something the answer depends on changed: the answer shown is marked, and
// the new one asked for once the typing pauses.
document.addEventListener('page-changed', (event) => {
  if (!state.ready) return;
  keepReading = false;
  markStale(state.hasDesignTool ? COMING : 'the fields have changed since this answer: press Run for the new one.');
  if (!state.hasDesignTool) return;
  clearTimeout(delay);
  delay = setTimeout(() => {
    delay = 0;
    ask({rerank: event.detail === 'ranking'});
  }, ANSWER_DELAY_MS);
});

// Asks for an answer: a whole one wins over a new ranking of the last.
export function ask(request) {
  pending = pending ? {rerank: pending.rerank && request.rerank, focus: pending.focus || request.focus,
    force: pending.force || request.force} : request;
  pump();
}

// Works out the answer asked for, one at a time, never while a run or a
// table holds the worker; the next waits for it (page-idle).
async function pump() {
  if (answering || state.busy || !pending) return;
  const request = pending;
  pending = null;
  answering = true;
  try {
    await answer(request);
  } catch (error) {
    $('status').textContent = 'The answer failed: ' + error;
  } finally {
    answering = false;
  }
  if (pending) {
    pump();
  } else if (delay === 0 && document.body.dataset.answer !== 'fresh' && shownKey === currentKey()) {
    markFresh();
  }
}
document.addEventListener('page-idle', () => {
  if (pending) pump();
});

// The key of the fields as they are now; null when they do not read, or
// when the series they name is not the catalogue made.
function currentKey() {
  if ($('source').value === 'series') {
    const series = seriesRequest(false);
    if (!series || series.key !== state.madeSeries) return null;
  }
  const design = readChosen(false);
  const args = design ? chosenArguments(design, true) : null;
  return design && args ? answerKey(design, args) : null;
}

async function answer(request) {
  state.runStarted = performance.now();
  if ($('source').value === 'series' && !(await makeSeriesCatalogue(request.focus))) {
    markStale('the series is not made: a field above does not read.');
    return;
  }
  const design = readChosen(request.focus);
  if (!design) {
    markStale('a field does not read (marked above); the answer follows once it does.');
    return;
  }
  const problem = catalogueText.problem(catalogueToBytes(), separator());
  if (problem) {
    // What an earlier answer found belongs to another catalogue; with no
    // answer to show, a narrow screen goes back to the catalogue first.
    clearProgramResults();
    clearAnswer();
    delete document.body.dataset.answered;
    showCatalogueProblem(problem);
    showMessage('The page found', problem.text, problem.advice, problem.fix === 'catalogue');
    $('status').textContent = 'Not run: the catalogue needs attention first.';
    shownKey = currentKey();
    markFresh();
    return;
  }
  showCatalogueProblem(null);
  if (!state.hasDesignTool && design.job) {
    clearAnswer();
    showMessage('The page found', 'This job needs the design tool, which this site was built without.',
      'Choose the Divider job, which the program answers itself.', false);
    shownKey = currentKey();
    markFresh();
    return;
  }
  if (!state.hasDesignTool) {
    savedState.save();
    await run(design);
    shownKey = currentKey();
    return;
  }
  const args = chosenArguments(design, true);
  if (!args) {
    markStale('a ranking or filter does not read (marked below).');
    return;
  }
  const key = answerKey(design, args);
  if (key === shownKey && !request.force) return;
  savedState.save();
  if (design.job) await jobRun(design);
  else await designRun(design, (request.rerank || keepReading) && shownKey !== null, request.focus);
  shownKey = key;
}

// ---- runs ------------------------------------------------------------------

// The transcript once the run is over: the head the worker sent, then the
// tail it lacks (empty when the head holds it all) after the bytes between.
function showConsole(head, skipped, tail, size) {
  const shown = $('console');
  if (tail === '') {
    shown.textContent = head;
    $('console-note').textContent = '';
    return;
  }
  // A long transcript (a "*" for each accepted combination): its start and end.
  shown.textContent = head + '\n[… ' + skipped + ' bytes not shown …]\n' + tail;
  $('console-note').textContent = 'The transcript has ' + size + ' bytes; the middle is not shown here. ' +
    'Download it for the whole text.';
}

// The wait so far, from the press of the button or the change of the field.
const waited = () => ((performance.now() - state.runStarted) / 1000).toFixed(2) + ' s';

function phase(text) {
  $('status').textContent = text + ' (' + waited() + ')';
}

function showMessage(title, message, advice, fixable) {
  $('message-box').hidden = false;
  $('message-title').textContent = title;
  $('message').textContent = message;
  $('advice').textContent = advice;
  $('message-fix').hidden = !fixable;
}

// The program's own run (or, for "Read as the program does", its reading
// only). The answer shown stays: it is the design tool's ranking of the
// same configurations, or the report tool's of this run when there is no
// design tool.
async function run(design) {
  setBusy(true);
  clearProgramResults();
  let consoleHead = '';  // the transcript's start as the updates bring it
  state.progressUpdates = 0;
  $('progress').value = 0;
  phase('Searching and writing rcon.txt: the program is running');
  // A report that outgrows the page streams to its download where it can.
  const stream = streams.open();
  let streaming = false;
  const result = await state.worker.ask({type: REQUEST.run, rset: catalogueToBytes(), answers: design.answers,
    separator: separator(), memoryLimit: state.reportMemoryLimit, keepLimit: state.reportKeepLimit,
    streamPort: stream ? stream.port : null, streamId: stream ? stream.id : '',
    design: {vin: design.vin, vout: design.vout, deviation: design.deviation}}, (update) => {
    if (update.type === REPLY.streaming) {
      streaming = true;
      stream.start();
      offerStream(stream);
      return;
    }
    if (update.type === REPLY.phase) {
      phase('Reading the report the program wrote');
      return;
    }
    ++state.progressUpdates;
    $('progress').value = update.percent;
    consoleHead += update.text;
    $('console').textContent = consoleHead;
    phase('Searching and writing rcon.txt' + (streaming ? ' straight to your downloads' : '') + ': ' +
      update.percent.toFixed(1) + ' % done, ' + update.count.toLocaleString('en') + ' accepted so far');
  }, stream ? [stream.port] : []);
  // The browser's start of the download may come just after a short run.
  if (streaming && result.type === REPLY.done && state.downloadAutoStart) await stream.waitBegun(3000);
  if (stream) {
    if (result.type === REPLY.done) stream.finish();
    else stream.cancel();
  }
  if (result.type !== REPLY.done) {
    setBusy(false);
    $('status').textContent = result.type === REPLY.cancelled ? 'Cancelled: the run was stopped and its partial report dropped.'
      : 'The run failed: ' + result.text;
    return;
  }
  if (!Number.isNaN(design.vin)) state.lastDesign = design;
  const streamed = result.streamed || result.dropped;
  state.runState = {rows: result.count, reportSize: result.reportSize, status: result.status, streamed: streamed,
    sent: result.sent};
  // Held in the page too, so that a stopped table build does not lose it.
  state.reportBlob = !streamed && result.reportBlob ? result.reportBlob : null;
  // The same bytes as the updates brought, read as one text, with the
  // answers typed echoed after their questions as a console shows them.
  consoleHead = result.consoleHead;
  showConsole(consoleHead, result.consoleSkipped, result.consoleTail, result.consoleSize);
  const message = programMessage(result.consoleHead + result.consoleTail);
  if (message) showMessage('The program says', message, adviceFor(message), /valid integer value/.test(message));
  if (result.status === 0) $('progress').value = 100;
  offerDownload('download-console', result.consoleBlob);
  if (result.reportBlob) offerDownload('download-report', result.reportBlob);
  // A streamed report under way is not offered again; one the browser
  // blocked stays offered by its link.
  if (result.sent) $('download-report').hidden = stream.begun();
  $('make-csv').hidden = result.count === 0 || streamed;
  if (!state.hasDesignTool && !Number.isNaN(design.vin)) {
    if (streamed) {
      answerView.show($('answer'), [], design, 'The report is more than the page holds: rank it on a computer ' +
        'with the report tool.');
    } else if (result.count > 0) {
      phase('Reading the report: ranking ' + result.count.toLocaleString('en') + ' configurations');
      await refreshBest();
    } else {
      showNothingPassed(design);
    }
  }
  setBusy(false);
  $('status').textContent = 'Finished with exit status ' + result.status + ' after a wait of ' + waited() + ': ' +
    result.count.toLocaleString('en') + ' configurations in the report (' +
    Math.max(0, result.reportSize).toLocaleString('en') + ' bytes)' + (result.sent
    ? ', more than the page holds: ' + (stream.begun()
      ? 'it was written straight to your downloads as rcon.txt as it was made'
      : 'the browser did not start its download; Download rcon.txt saves it') +
      ', and the best dividers are the design tool\'s.'
    : result.dropped
    ? ', more than the browser can keep: it was counted, not kept. For rcon.txt run merantok on a computer; ' +
      'the best dividers are the design tool\'s.'
    : result.streamed
      ? ', more than the page holds: it went straight to its download, and the best dividers are the design tool\'s.'
      : '.');
  $('status').dataset.updates = String(state.progressUpdates);
  offerTable();
  if (matchMedia('(max-width: 700px)').matches) $('answer-section').scrollIntoView();
}

function showNothingPassed(design) {
  answerView.show($('answer'), [], design, 'No divider passes: none of the pairs meets every limit ' +
    '(the output window of ±' + design.deviation + ' % under load, Ri between the two limits, and each ' +
    'element\'s dissipation below P). Try a wider accuracy, a wider Ri window, or paralleling.');
}

function offerDownload(id, blob) {
  const link = $(id);
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(blob);
  link.setAttribute('download', link.dataset.name || link.getAttribute('download'));
  link.hidden = false;
}

// The streamed report's address as the report's link: the service worker
// names the file, so the link is no download of its own.
function offerStream(stream) {
  const link = $('download-report');
  if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
  link.dataset.name = link.getAttribute('download');
  link.removeAttribute('download');
  link.href = stream.address;
  link.hidden = false;
}

// What the program's last run made: its console, its report and what was
// made of it; the page says nothing of it any more.
function clearProgramResults() {
  $('message-box').hidden = true;
  $('progress').value = 0;
  $('console').textContent = '';
  $('console-note').textContent = '';
  for (const id of ['download-report', 'download-csv', 'download-console', 'make-csv']) $(id).hidden = true;
  state.tableState.total = 0;
  state.runState = {rows: 0, reportSize: -1};
  state.reportBlob = null;
  $('all-table').replaceChildren();
  $('page-info').textContent = '';
  $('plot-line').textContent = '';
  $('plot-note').textContent = '';
  $('table-offer').hidden = true;
  state.points = null;
  drawPlot();
}

function clearAnswer() {
  state.designAnswer = null;
  $('best-table').replaceChildren();
  $('answer').replaceChildren();
  $('answer-key').textContent = '';
  $('program-offer').hidden = true;
}

$('design').addEventListener('submit', (event) => {
  event.preventDefault();
  // While the program runs a press is ignored; an answer being worked out
  // is followed by the one pressed for.
  if (state.busy && !answering) return;
  clearTimeout(delay);
  delay = 0;
  state.runStarted = performance.now();
  ask({rerank: false, focus: true, force: true});
});

// ---- the design tool: the answer first, ranked while it searches ----------

// The design tool's arguments: the design with its units, as the tool reads
// them back exactly (a bare resistance would be ohms to it), the legs, and
// the ranking and filters chosen; null when a filter does not read (it is
// marked). Its --ri-min and --ri-max are the design's window, which the Ri
// filters narrow: both exclude their ends, so of each two ends the one
// nearer the middle is the window's.
function designArguments(design, quiet) {
  const choice = rankingChoice(quiet);
  if (!choice) return null;
  const v = design.values;
  const {above, below} = choice.ri;
  const riMin = above && above.value > v.rimin.value * 1000 ? above.spelled : v.rimin.spelled;
  const riMax = below && below.value < v.rimax.value * 1000 ? below.spelled : v.rimax.spelled;
  const args = ['--vin', v.vin.spelled, '--vout', v.vout.spelled, '--deviation', v.accuracy.spelled, '--load',
    design.loadSpelled, '--ri-max', riMax, '--ri-min', riMin];
  const legs = jobView.partsArguments(false);
  if (!legs) return null;
  args.push(...legs);
  // Always the most the tool ranks: fewer than that, with no filter, is
  // every configuration that passes, which sizes the program's report.
  const ranking = choice.ranking.slice();
  ranking[ranking.indexOf('--top') + 1] = String(DESIGN_TOP);
  return args.concat(ranking);
}

function describedResult(result) {
  return Object.assign({}, result, {
    spread_pct: Math.max(Math.abs(result.spread_up_pct), Math.abs(result.spread_down_pct)),
  });
}

const DESIGN_TOP = 1000;

// rerank: only the answer and best list change (the filters or ranking did);
// the program's results stay. pressed: Run was pressed (a narrow screen then
// shows the answer; typing does not move the page).
export async function designRun(design, rerank, pressed) {
  const args = designArguments(design);
  if (!args) return;
  setBusy(true);
  if (!rerank) clearProgramResults();
  phase('Searching: ranking while searching');
  const reply = await state.worker.ask({type: REQUEST.design, args: args, catalogue: catalogueToBytes(),
    separator: separator()});
  setBusy(false);
  if (reply.type !== REPLY.design) {
    $('status').textContent = reply.type === REPLY.cancelled ? 'Cancelled.' : 'The design failed: ' + reply.text;
    return;
  }
  state.lastDesign = design;
  state.designAnswer = reply.answer;
  $('message-box').hidden = true;
  if (reply.answer && reply.answer.design) design.pmax = reply.answer.design.pmax_w;
  // The ranking as chosen, its Ri filters said as filters.
  const choice = rankingChoice(true);
  $('answer-key').textContent = reply.status <= 1 ? answerView.keyWords(choice.report) : '';
  if (reply.status === 0) {
    const rows = reply.answer.results.slice(0, Number($('best-count').value)).map(describedResult);
    answerView.show($('answer'), rows, design, '');
    fillTable($('best-table'), rows, false);
  } else if (reply.status === 1) {
    answerView.diagnosis($('answer'), reply.answer.diagnosis || {});
    $('best-table').replaceChildren();
  } else {
    clearAnswer();
    const catalogueLine = /rset\.in:\d+:/.test(reply.errors);
    const words = pageWords(reply.errors, 'design');
    showMessage('The design tool says', words, catalogueLine
      ? 'A catalogue line the program would stop on. Fix puts it right where it can (4k7 becomes 4700); ' +
        'Check lists every such line.'
      : reply.status === 2 ? 'A value the design cannot use: change the field it names.'
      : 'The catalogue could not be read.', catalogueLine);
    if (catalogueLine) showCatalogueProblem({text: words, advice: 'Fix puts it right where it can.', fix: 'catalogue'});
  }
  $('best-messages').textContent = reply.status >= 2 ? '' : pageWords(reply.errors, 'design');
  const combinations = reply.answer ? reply.answer.combinations.toLocaleString('en') : '';
  $('status').textContent = (reply.status === 0 ? 'Ranked the best of ' + combinations + ' combinations'
    : reply.status === 1 ? 'Nothing passes among ' + combinations + ' combinations (why, below)' : 'Stopped') +
    ' after a wait of ' + waited() + '.';
  if (rerank && state.runState.rows > 0) return;
  // The stock keeps only what it holds: the program's report has every line.
  offerProgramRun(reply.answer, design, args.includes('--singles') || args.includes('--max-spread') ||
    args.includes('--max-current') || args.includes('--stock') || choice.ri.above !== null || choice.ri.below !== null);
  if (pressed && matchMedia('(max-width: 700px)').matches) $('answer-section').scrollIntoView();
}

// Another job's answer from the design tool: its designs in words, or why
// none passes. The program's own run and its report are the divider's only.
async function jobRun(design) {
  setBusy(true);
  clearProgramResults();
  phase('Searching: ranking while searching');
  const reply = await state.worker.ask({type: REQUEST.design, job: design.job, args: design.args,
    catalogue: catalogueToBytes(),
    separator: separator()});
  setBusy(false);
  if (reply.type !== REPLY.design) {
    $('status').textContent = reply.type === REPLY.cancelled ? 'Cancelled.' : 'The design failed: ' + reply.text;
    return;
  }
  clearAnswer();
  state.lastDesign = null;
  $('best-messages').textContent = '';
  if (reply.status === 0) {
    $('answer-key').textContent = jobView.keyWords(reply.answer.key);
    jobView.show($('answer'), reply.answer.designs, design);
  } else if (reply.status === 1) {
    jobView.diagnosis($('answer'), design.job, reply.answer.diagnosis || {});
  } else {
    showMessage('The design tool says', pageWords(reply.errors, design.job), reply.status === 2
      ? 'A value the design cannot use: change the field it names.' : 'The catalogue could not be read.', false);
  }
  const elements = reply.answer ? reply.answer.elements.toLocaleString('en') : '';
  $('status').textContent = (reply.status === 0 ? 'Ranked the best designs of ' + elements + ' resistors and pairs'
    : reply.status === 1 ? 'Nothing passes among the designs of ' + elements + ' resistors and pairs (why, below)'
      : 'Stopped') + ' after a wait of ' + waited() + '.';
  $('table-offer').hidden = false;
  $('make-table').hidden = true;
  $('table-estimate').textContent = 'The table and the plot are the divider\'s, from the program\'s report.';
}

// The bytes of the report the program would write, from the design tool's
// answer: the remarks, the header, every configuration line (the design
// tool's lines are the report's) and the summary; null when the answer does
// not hold every passing configuration (the most it ranks, or `filtered`).
const TITLE_BYTES = 'MERANTOK RESOLVER (divider resistor picker)\r\n'.length;
const BASELINE_BYTES = 'baseline set from rset.in\r\n'.length;
function reportBytes(answer, filtered) {
  if (!answer || filtered || answer.results.length >= DESIGN_TOP) return null;
  const header = (x) => BigInt(Math.round(x)).toString().length + 3;  // digits, point and two decimals
  const d = answer.design;
  let bytes = TITLE_BYTES + BASELINE_BYTES + 'input voltage: output voltage:\r\n'.length + header(d.vin_v) +
    header(d.vout_v) + 'LOAD: Ohms\r\n'.length + header(d.load_ohm);
  for (const line of catalogueText.programLines(catalogueAsText())) {
    if (line[0] === '#') bytes += textToBytes('>' + line + '\r\n').length;
  }
  // Series pairs are the design tool's alone: the program's report has none.
  const lines = answer.results.filter((result) => !(result.upper + result.lower).includes('+'));
  for (const result of lines) bytes += result.line.length + 2;
  bytes += ('SUCCESSFUL CONFIGURATIONS:' + lines.length + '\r\n').length;
  if (lines.length === 0) bytes += 'TRY TO ENABLE PARALLELs.\r\n'.length;
  return {lines: lines.length, bytes: bytes};
}

function sizeText(bytes) {
  return bytes < 1e3 ? bytes + ' bytes' : bytes < 1e6 ? (bytes / 1e3).toFixed(1) + ' kB'
    : bytes < 1e9 ? (bytes / 1e6).toFixed(1) + ' MB' : (bytes / 1e9).toFixed(2) + ' GB';
}

// The program's own run, on request: what it would write, said first.
function offerProgramRun(answer, design, filtered) {
  $('program-offer').hidden = !answer;
  if (!answer) return;
  // The table and plot are the program's report's: say so where they would be.
  $('table-offer').hidden = false;
  $('make-table').hidden = true;
  $('table-estimate').textContent = 'The table and the plot are made from the program\'s report: ' +
    'press Run the program above first.';
  const size = reportBytes(answer, filtered);
  const fits = ' Up to ' + (state.reportMemoryLimit / 1e6).toLocaleString('en') + ' MB it stays in the page for the ' +
    'table and plot; beyond, it goes straight to ' + (streams.available()
    ? 'your downloads as it is written, whatever its size.'
    : 'its download (up to ' + (state.reportKeepLimit / 1e9).toLocaleString('en') + ' GB in this browser).');
  $('program-estimate').textContent = 'The program\'s own run writes rcon.txt and its console: ' + (size
    ? size.lines.toLocaleString('en') + (size.lines === 1 ? ' line' : ' lines') + ', ' + sizeText(size.bytes) + '.'
    : answer.results.length >= DESIGN_TOP
      ? 'more than ' + DESIGN_TOP.toLocaleString('en') + ' lines; how many, and so its size, is not known before ' +
        'the run (it is at most one line for each of the ' + answer.combinations.toLocaleString('en') +
        ' combinations).'
      : 'the filters hide some of its lines, so its size is not known before the run.') + fits;
}

$('run-program').addEventListener('click', () => {
  if (state.busy || !state.lastDesign) return;
  state.runStarted = performance.now();
  $('program-offer').hidden = true;
  run(state.lastDesign);
});

// Reading only: the program echoes the catalogue, then the answer 0 ends it.
$('read-catalogue').addEventListener('click', () => {
  if (state.busy) return;
  keepReading = true;
  state.runStarted = performance.now();
  run({answers: 'n\n0\n', vin: NaN, vout: NaN, deviation: NaN, load: NaN, pmax: NaN});
});

$('message-fix').addEventListener('click', () => $('fix-problem').click());

$('cancel').addEventListener('click', async () => {
  if (!state.busy) return;
  state.worker.cancel();
  setBusy(false);
  $('run').focus();
  // The worker that held the report is gone; the page's copy goes to the
  // new one, so that the results shown stay usable.
  if (state.reportBlob && state.runState.rows > 0) {
    await state.worker.ask({type: REQUEST.keep, report: state.reportBlob, design: state.lastDesign
      ? {vin: state.lastDesign.vin, vout: state.lastDesign.vout, deviation: state.lastDesign.deviation} : null,
    count: state.runState.rows});
    state.tableState.total = 0;
    offerTable();
  } else if (state.runState.rows > 0) {
    clearProgramResults();
  }
});

$('make-csv').addEventListener('click', async () => {
  $('make-csv').disabled = true;
  $('status').textContent = 'Writing the CSV…';
  const made = await state.worker.ask({type: REQUEST.csv});
  $('make-csv').disabled = false;
  if (made.blob && made.status === 0) {
    offerDownload('download-csv', made.blob);
    $('make-csv').hidden = true;
    $('status').textContent = 'The CSV is ready to download.';
  }
});

// The first answer, once the page holds its catalogue: shown on opening.
export async function firstAnswer() {
  ask({rerank: false, force: true});
  while (answering || pending) await new Promise((resolve) => setTimeout(resolve, 20));
}
