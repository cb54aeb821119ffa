// The design form and the runs: the fields checked, the design tool's
// answer first, the program's own run with its console, progress and
// messages.
import * as answerView from './answer.js';
import * as catalogueText from './catalogue_text.js';
import * as fields from './fields.js';
import {$, catalogueAsText, catalogueToBytes, setBusy, showCatalogueProblem} from './page.js';
import {state} from './page_state.js';
import {adviceFor, programMessage} from './program_messages.js';
import {bestArguments, drawPlot, fillTable, offerTable, refreshBest} from './results_view.js';
import * as savedState from './saved_state.js';
import * as streams from './stream_download.js';
import {REPLY, REQUEST} from './worker_messages.js';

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
  const checked = fields.checkAll(DESIGN_FIELDS);
  if (!checked.ok) {
    checked.first.focus();
    return null;
  }
  const v = checked.values;
  return {
    answers: [$('paralleling').value].concat(DESIGN_FIELDS.map((f) => v[f.id].text)).join('\n') + '\n',
    vin: v.vin.value, vout: v.vout.value, deviation: v.accuracy.value, load: v.rload.value * 1000,
    pmax: catalogueText.powerLimit(catalogueAsText()),
    values: v,
  };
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

// The wait so far, from the press of Run.
const waited = () => ((performance.now() - state.runStarted) / 1000).toFixed(2) + ' s';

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
  // The design tool's answer, shown again if the report is too large to rank.
  const previousAnswer = state.designAnswer ? {answer: [...$('answer').childNodes], best: [...$('best-table').childNodes]}
    : null;
  clearResults();
  // The design tool's answer stays in view while the program runs.
  if (previousAnswer) {
    $('answer').replaceChildren(...previousAnswer.answer);
    $('best-table').replaceChildren(...previousAnswer.best);
  }
  let consoleHead = '';  // the transcript's start as the updates bring it
  state.progressUpdates = 0;
  $('progress').value = 0;
  phase('Searching and writing rcon.txt: the program is running');
  // A report that outgrows the page streams to its download where it can.
  const stream = streams.open();
  let streaming = false;
  const result = await state.worker.ask({type: REQUEST.run, rset: catalogueToBytes(), answers: design.answers,
    memoryLimit: state.reportMemoryLimit, keepLimit: state.reportKeepLimit,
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
  state.lastDesign = design;
  const streamed = result.streamed || result.dropped;
  state.runState = {rows: result.count, reportSize: result.reportSize, status: result.status, streamed: streamed,
    sent: result.sent};
  // The same bytes as the updates brought, read as one text.
  consoleHead = result.consoleHead;
  showConsole(consoleHead, result.consoleSkipped, result.consoleTail, result.consoleSize);
  const message = programMessage(consoleHead + result.consoleTail);
  if (message) showMessage('The program says', message, adviceFor(message));
  if (result.status === 0) $('progress').value = 100;
  offerDownload('download-console', result.consoleBlob);
  if (result.reportBlob) offerDownload('download-report', result.reportBlob);
  // A streamed report under way is not offered again; one the browser
  // blocked stays offered by its link.
  if (result.sent) $('download-report').hidden = stream.begun();
  $('make-csv').hidden = result.count === 0 || streamed;
  if (streamed) {
    // Too large to hold: the answer stays the design tool's ranking.
    if (previousAnswer) {
      $('answer').replaceChildren(...previousAnswer.answer);
      $('best-table').replaceChildren(...previousAnswer.best);
    }
  } else if (result.count > 0) {
    phase('Reading the report: ranking ' + result.count.toLocaleString('en') + ' configurations');
    await refreshBest();
  } else {
    showNothingPassed(design);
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

function clearResults() {
  state.designAnswer = null;
  $('message-box').hidden = true;
  $('console').textContent = '';
  $('console-note').textContent = '';
  for (const id of ['download-report', 'download-csv', 'download-console', 'make-csv']) $(id).hidden = true;
  state.tableState.total = 0;
  state.runState = {rows: 0, reportSize: -1};
  for (const id of ['best-table', 'all-table']) $(id).replaceChildren();
  $('answer').replaceChildren();
  $('page-info').textContent = '';
  $('plot-line').textContent = '';
  $('plot-note').textContent = '';
  $('table-offer').hidden = true;
  $('program-offer').hidden = true;
  state.points = null;
  drawPlot();
}

function startRun() {
  if (state.busy) return;
  const design = readDesign();
  if (!design) return;
  const problem = catalogueText.problem(catalogueToBytes());
  if (problem) {
    // What an earlier run found belongs to another catalogue; with no
    // answer to show, a narrow screen goes back to the catalogue first.
    clearResults();
    delete document.body.dataset.answered;
    showCatalogueProblem(problem);
    showMessage('The page found', problem.text, problem.advice);
    $('status').textContent = 'Not run: the catalogue needs attention first.';
    return;
  }
  state.runStarted = performance.now();
  savedState.save();
  if (state.hasDesignTool) designRun(design);
  else run(design);
}

// ---- the design tool: the answer first, ranked while it searches ----------

// The design tool's arguments: the design in its units (resistances in
// ohms), the legs, and the ranking and filters chosen.
function designArguments(design) {
  const v = design.values;
  const ohms = (id) => fields.scaled(v[id].text, 3);
  const args = ['--vin', v.vin.text, '--vout', v.vout.text, '--deviation', v.accuracy.text, '--load', ohms('rload'),
    '--ri-max', ohms('rimax'), '--ri-min', ohms('rimin')];
  if ($('paralleling').value === 'y') args.push('--parallel');
  if ($('series-pairs').checked) args.push('--series');
  const ranking = bestArguments();
  if (!ranking) return null;
  // Always the most the tool ranks: fewer than that is every configuration
  // that passes, which sizes the program's report exactly.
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
// the program's results stay.
export async function designRun(design, rerank) {
  const args = designArguments(design);
  if (!args) return;
  setBusy(true);
  if (!rerank) clearResults();
  phase('Searching: ranking while searching');
  const reply = await state.worker.ask({type: REQUEST.design, args: args, catalogue: catalogueToBytes()});
  setBusy(false);
  if (reply.type !== REPLY.design) {
    $('status').textContent = reply.type === REPLY.cancelled ? 'Cancelled.' : 'The design failed: ' + reply.text;
    return;
  }
  state.lastDesign = design;
  state.designAnswer = reply.answer;
  if (reply.answer && reply.answer.design) design.pmax = reply.answer.design.pmax_w;
  if (reply.status === 0) {
    const rows = reply.answer.results.slice(0, Number($('best-count').value)).map(describedResult);
    answerView.show($('answer'), rows, design, '');
    fillTable($('best-table'), rows, false);
  } else if (reply.status === 1) {
    answerView.diagnosis($('answer'), reply.answer.diagnosis || {});
  } else {
    showMessage('The design tool says', reply.errors, reply.status === 2
      ? 'A catalogue line or a value it cannot use: Check names the line and what to write.'
      : 'The catalogue could not be read.');
  }
  $('best-messages').textContent = reply.status >= 2 ? '' : reply.errors;
  const combinations = reply.answer ? reply.answer.combinations.toLocaleString('en') : '';
  $('status').textContent = (reply.status === 0 ? 'Ranked the best of ' + combinations + ' combinations'
    : reply.status === 1 ? 'Nothing passes among ' + combinations + ' combinations (why, below)' : 'Stopped') +
    ' after a wait of ' + waited() + '.';
  if (rerank) return;
  offerProgramRun(reply.answer);
  if (matchMedia('(max-width: 700px)').matches) $('answer-section').scrollIntoView();
}

// The program's own run, on request: what it would write, estimated.
const REPORT_BYTES_PER_LINE = 130;
function offerProgramRun(answer) {
  $('program-offer').hidden = !answer;
  if (!answer) return;
  // The table and plot are the program's report's: say so where they would be.
  $('table-offer').hidden = false;
  $('make-table').hidden = true;
  $('table-estimate').textContent = 'The table and the plot are made from the program\'s report: ' +
    'press Run the program above first.';
  const all = answer.results.length < DESIGN_TOP;
  const lines = all ? answer.results.length : answer.combinations;
  const bytes = lines * REPORT_BYTES_PER_LINE;
  const megabytes = bytes < 1e6 ? Math.ceil(bytes / 1e3) + ' kB'
    : (bytes / 1e6).toLocaleString('en', {maximumFractionDigits: 1}) + ' MB';
  const fits = ' Up to ' + (state.reportMemoryLimit / 1e6).toLocaleString('en') + ' MB it stays in the page for the ' +
    'table and plot; beyond, it goes straight to ' + (streams.available()
    ? 'your downloads as it is written, whatever its size.'
    : 'its download (up to ' + (state.reportKeepLimit / 1e9).toLocaleString('en') + ' GB in this browser).');
  $('program-estimate').textContent = 'The program\'s own run writes rcon.txt and its console: ' + (all
    ? lines.toLocaleString('en') + (lines === 1 ? ' line' : ' lines') + ', about ' + megabytes + '.'
    : 'more than ' + DESIGN_TOP.toLocaleString('en') + ' lines, at most ' + lines.toLocaleString('en') + ' (about ' +
      megabytes + ').') + fits;
}

$('run-program').addEventListener('click', () => {
  if (state.busy || !state.lastDesign) return;
  state.runStarted = performance.now();
  $('program-offer').hidden = true;
  run(state.lastDesign);
});

$('design').addEventListener('submit', (event) => {
  event.preventDefault();
  startRun();
});
// Reading only: the program echoes the catalogue, then the answer 0 ends it.
$('read-catalogue').addEventListener('click', () => {
  if (state.busy) return;
  state.runStarted = performance.now();
  run({answers: 'n\n0\n', vin: NaN, vout: NaN, deviation: NaN, load: NaN, pmax: NaN});
});

$('cancel').addEventListener('click', () => {
  if (!state.busy) return;
  state.worker.cancel();
  setBusy(false);
  $('run').focus();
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
