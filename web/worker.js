// The page's worker: runs the programs and keeps the last report, which the
// page reads a page, a ranking or a plot at a time. Every request carries an
// id that its reply repeats. Cancelling a run ends this worker; the page
// starts a new one.
'use strict';

importScripts('merantok-web.js', 'merantok-catalogue-web.js', 'merantok-report-web.js', 'runs.js',
              'report_sink.js', 'report_view.js');
// The design tool is optional: a site built without it answers from the
// program's report.
let hasDesignTool = false;
try {
  importScripts('merantok-design-web.js');
  hasDesignTool = typeof createDesignTool === 'function';
} catch (missing) {
  hasDesignTool = false;
}

// A page that breaks its own policy should hear of it, the worker's too.
let violations = 0;
self.addEventListener('securitypolicyviolation', () => ++violations);

let report = null;  // the last run's report bytes
let design = null;  // the numbers it was asked for
let runCount = 0;   // the program's count of accepted combinations
let table = null;   // the report as a table, made on request

const TAIL = 16384;

async function run(message, reply) {
  report = null;
  table = null;
  design = message.design;
  const result = await runProgram(message.rset, message.answers,
    (update) => reply(Object.assign(update, {partial: true})), message.memoryLimit, message.keepLimit,
    message.streamPort, () => reply({type: 'streaming', partial: true}), () => waitForRoom(message.streamId));
  report = result.report;
  reply({type: 'phase', partial: true, phase: 'reading'});
  runCount = report ? await configurationsIn(report) : result.configurations;
  return {
    type: 'done',
    status: result.status,
    count: runCount,
    accepted: result.count,
    errors: result.errors,
    consoleSize: result.console.length,
    consoleTail: bytesToText(result.console.subarray(Math.max(0, result.console.length - TAIL))),
    consoleBlob: new Blob([result.console], {type: 'text/plain'}),
    reportSize: result.reportSize > 0 ? result.reportSize : -1,
    reportBlob: result.reportBlob,
    streamed: result.streamed,
    sent: result.sent,
    dropped: result.dropped,
  };
}

// Waits until the site's service worker has room for the next piece of a
// streamed report: the program runs without a break, so only a synchronous
// request can hold it while the download catches up. Should the service
// worker not answer it, the host's reply ends the wait.
function waitForRoom(streamId) {
  const request = new XMLHttpRequest();
  request.open('GET', 'stream/room?id=' + encodeURIComponent(streamId), false);
  try {
    request.send();
  } catch (unanswered) {
    // nothing to wait for
  }
}

// The configurations in a report, as the report tool's summary counts them.
async function configurationsIn(bytes) {
  const made = await runReportTool(['summary', '/rcon.txt'], bytes);
  const counted = /^configurations: (\d+)$/m.exec(bytesToText(made.out));
  return counted ? Number(counted[1]) : 0;
}

// The report tool's rows of a set of report lines (its json command).
async function rowsOf(lines) {
  const rows = [];
  const parsed = new JsonRows((fields) => rows.push(fields));
  await runReportTool(['json', '/rcon.txt'], lines, (value) => parsed.byte(value));
  return rows;
}

// The report tool's best configurations, its own lines best first, with
// their fields as the same tool reads them.
async function best(message) {
  if (!report) return {type: 'best', rows: [], errors: '', status: 0};
  const made = await runReportTool(['best'].concat(message.args, ['/rcon.txt']), report);
  const rows = made.status === 0 || made.status === 3 ? await rowsOf(made.out) : [];
  const lines = bytesToText(made.out).split('\n').filter((line) => line.length > 0);
  return {
    type: 'best', status: made.status, errors: made.errors,
    rows: rows.map((fields, i) => Object.assign(describeConfig(fields, design), {line: lines[i]})),
  };
}

// The table of every configuration, made on request.
async function makeTable() {
  if (!report) return {type: 'table', total: 0};
  table = new ReportTable(report, design, runCount);
  const parsed = new JsonRows((fields) => table.add(fields));
  const made = await runReportTool(['json', '/rcon.txt'], report, (value) => parsed.byte(value));
  return {type: 'table', total: table.count, status: made.status, errors: made.errors};
}

// The design tool's answer: its JSON and messages.
async function designAnswer(message) {
  const made = await runDesignTool(['--json'].concat(message.args, ['/rset.in']), message.catalogue);
  let answer = null;
  if (made.status === 0 || made.status === 1) answer = JSON.parse(new TextDecoder().decode(made.out));
  return {type: 'design', status: made.status, errors: made.errors, answer: answer};
}

// A download made from the report tool's output (csv), in pieces.
async function csv() {
  const made = await runReportTool(['csv', '/rcon.txt'], report);
  return {type: 'csv', status: made.status, errors: made.errors, blob: new Blob([made.out], {type: 'text/csv'})};
}

function answer(message, reply) {
  switch (message.type) {
    case 'hello':
      return {type: 'hello', design: hasDesignTool, violations: violations};
    case 'run':
      return run(message, reply);
    case 'design':
      return designAnswer(message);
    case 'make':
      return runCatalogueMaker(message.args, message.catalogue || null).then((made) =>
        ({type: 'made', status: made.status, out: made.out, errors: made.errors}));
    case 'table':
      return makeTable();
    case 'page':
      return {
        type: 'page', total: table ? table.count : 0,
        rows: table ? table.page(message.key, message.descending, message.offset, message.count) : [],
      };
    case 'points':
      return {type: 'points', points: table ? table.points(message.limit) : null};
    case 'line':
      return {type: 'line', row: table && message.row < table.count ? table.row(message.row) : null};
    case 'best':
      return best(message);
    case 'csv':
      return csv();
  }
  return {type: 'failed', text: 'unknown request ' + message.type};
}

onmessage = (event) => {
  const id = event.data.id;
  const reply = (body) => postMessage(Object.assign(body, {id: id}));
  Promise.resolve()
    .then(() => answer(event.data, reply))
    .then((body) => reply(body))
    .catch((error) => reply({type: 'failed', text: String(error)}));
};
