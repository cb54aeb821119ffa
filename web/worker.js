// The page's worker: runs the programs and keeps the last report, which the
// page reads a page, a ranking or a plot at a time. Every request carries an
// id that its reply repeats. Cancelling a run ends this worker; the page
// starts a new one. It is a module worker, and the programs' loaders are
// modules it imports.
import {describeConfig, JsonRows, ReportTable} from './report_view.js';
import {hasDesignTool, runCatalogueMaker, runDesignTool, runProgram, runReportTool} from './runs.js';
import {bytesToText} from './text.js';
import {REPLY, REQUEST, STREAM_ADDRESS} from './worker_messages.js';

// A page that breaks its own policy should hear of it, the worker's too.
let violations = 0;
self.addEventListener('securitypolicyviolation', () => ++violations);

let report = null;  // the last run's report bytes
let design = null;  // the numbers it was asked for
let runCount = 0;   // the program's count of accepted combinations
let table = null;   // the report as a table, made on request

async function run(message, reply) {
  report = null;
  table = null;
  design = message.design;
  const result = await runProgram(message.rset, message.answers, message.separator,
    (update) => reply(Object.assign(update, {partial: true})), message.memoryLimit, message.keepLimit,
    message.streamPort, () => reply({type: REPLY.streaming, partial: true}), () => waitForRoom(message.streamId));
  report = result.report;
  reply({type: REPLY.phase, partial: true, phase: 'reading'});
  runCount = report ? await configurationsIn(report) : result.configurations;
  return {
    type: REPLY.done,
    status: result.status,
    count: runCount,
    accepted: result.count,
    errors: result.errors,
    consoleSize: result.console.length,
    consoleHead: result.consoleEnds.head,
    consoleSkipped: result.consoleEnds.skipped,
    consoleTail: result.consoleEnds.tail,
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
  request.open('GET', STREAM_ADDRESS.room + '?id=' + encodeURIComponent(streamId), false);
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
  if (!report) return {type: REPLY.best, rows: [], errors: '', status: 0};
  const made = await runReportTool(['best'].concat(message.args, ['/rcon.txt']), report);
  const rows = made.status === 0 || made.status === 3 ? await rowsOf(made.out) : [];
  const lines = bytesToText(made.out).split('\n').filter((line) => line.length > 0);
  return {
    type: REPLY.best, status: made.status, errors: made.errors,
    rows: rows.map((fields, i) => Object.assign(describeConfig(fields, design), {line: lines[i]})),
  };
}

// The table of every configuration, made on request.
async function makeTable() {
  if (!report) return {type: REPLY.table, total: 0};
  table = new ReportTable(report, design, runCount);
  const parsed = new JsonRows((fields) => table.add(fields));
  const made = await runReportTool(['json', '/rcon.txt'], report, (value) => parsed.byte(value));
  return {type: REPLY.table, total: table.count, status: made.status, errors: made.errors};
}

// The design tool's answer: its JSON and messages; a job other than the
// divider is named first.
async function designAnswer(message) {
  const job = message.job ? [message.job] : [];
  const made = await runDesignTool(job.concat(['--json'], message.args, ['/rset.in']), message.catalogue,
    message.separator);
  let answer = null;
  if (made.status === 0 || made.status === 1) answer = JSON.parse(bytesToText(made.out));
  return {type: REPLY.design, status: made.status, errors: made.errors, answer: answer};
}

// A download made from the report tool's output (csv), in pieces.
async function csv() {
  const made = await runReportTool(['csv', '/rcon.txt'], report);
  return {type: REPLY.csv, status: made.status, errors: made.errors, blob: new Blob([made.out], {type: 'text/csv'})};
}

async function answer(message, reply) {
  switch (message.type) {
    case REQUEST.hello:
      return {type: REPLY.hello, design: await hasDesignTool(), violations: violations};
    case REQUEST.run:
      return run(message, reply);
    case REQUEST.design:
      return designAnswer(message);
    case REQUEST.make: {
      const made = await runCatalogueMaker(message.args, message.catalogue || null, message.separator);
      return {type: REPLY.made, status: made.status, out: made.out, errors: made.errors};
    }
    case REQUEST.table:
      return makeTable();
    case REQUEST.page:
      return {
        type: REPLY.page, total: table ? table.count : 0,
        rows: table ? table.page(message.key, message.descending, message.offset, message.count) : [],
      };
    case REQUEST.points:
      return {type: REPLY.points, points: table ? table.points(message.limit) : null};
    case REQUEST.line:
      return {type: REPLY.line, row: table && message.row < table.count ? table.row(message.row) : null};
    case REQUEST.best:
      return best(message);
    case REQUEST.csv:
      return csv();
    case REQUEST.keep:
      report = new Uint8Array(await message.report.arrayBuffer());
      design = message.design;
      runCount = message.count;
      table = null;
      return {type: REPLY.kept};
  }
  return {type: REPLY.failed, text: 'unknown request ' + message.type};
}

// One request at a time, in the order they came: a request that waits for
// a file (the report handed back after Cancel) must not let the next one run
// on the worker's state before it is in place.
let previous = Promise.resolve();
self.addEventListener('message', (event) => {
  const id = event.data.id;
  const reply = (body) => self.postMessage(Object.assign(body, {id: id}));
  previous = previous.then(() => answer(event.data, reply))
    .then((body) => reply(body))
    .catch((error) => reply({type: REPLY.failed, text: String(error)}));
});
