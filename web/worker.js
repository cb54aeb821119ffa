// The page's worker: runs the programs and keeps the last report, which the
// page reads a page, a ranking or a plot at a time. Cancelling a run ends
// this worker; the page starts a new one.
'use strict';

importScripts('merantok-web.js', 'merantok-catalogue-web.js', 'merantok-report-web.js', 'runs.js',
              'report_view.js');

let table = null;  // the last report, parsed

const TAIL = 16384;

async function run(message) {
  table = null;
  const started = performance.now();
  const result = await runProgram(message.rset, message.answers, (update) => postMessage(update));
  const seconds = (performance.now() - started) / 1000;
  const reply = {
    type: 'done',
    status: result.status,
    count: result.count,
    seconds: seconds,
    errors: result.errors,
    consoleSize: result.console.length,
    consoleTail: bytesToText(result.console.subarray(Math.max(0, result.console.length - TAIL))),
    consoleBlob: new Blob([result.console], {type: 'text/plain'}),
    reportSize: result.report ? result.report.length : -1,
    reportBlob: result.report ? new Blob([result.report], {type: 'text/plain'}) : null,
    rows: 0,
    otherLines: 0,
  };
  if (result.report) {
    table = new ReportTable(result.report, message.wanted);
    reply.rows = table.count;
    reply.otherLines = table.others;
  }
  postMessage(reply);
}

// The report tool's best configurations: its own lines, best first.
async function best(message) {
  if (!table) return postMessage({type: 'best', rows: [], errors: '', status: 0});
  const made = await runReportTool(['best'].concat(message.args, ['/rcon.txt']), table.bytes);
  const lines = bytesToText(made.out).split('\n').filter((line) => line.length > 0);
  return postMessage({
    type: 'best', status: made.status, errors: made.errors,
    rows: lines.map((line) => table.cellsOf(line)).filter((row) => row !== null),
  });
}

function answer(message) {
  switch (message.type) {
    case 'run':
      return run(message);
    case 'make':
      return runCatalogueMaker(message.args, message.catalogue || null).then((made) =>
        postMessage({type: 'made', status: made.status, out: made.out, errors: made.errors}));
    case 'page':
      return postMessage({
        type: 'page', request: message.request, total: table ? table.count : 0,
        rows: table ? table.page(message.key, message.descending, message.offset, message.count) : [],
      });
    case 'points':
      return postMessage({type: 'points', points: table ? table.points(message.limit) : null});
    case 'line':
      return postMessage({type: 'line', request: message.request,
                          row: table && message.row < table.count ? table.row(message.row) : null});
    case 'best':
      return best(message);
    case 'csv':
      return runReportTool(['csv', '/rcon.txt'], table.bytes).then((made) => postMessage({
        type: 'csv', status: made.status, errors: made.errors,
        blob: new Blob([made.out], {type: 'text/csv'}),
      }));
  }
  return undefined;
}

onmessage = (event) => {
  Promise.resolve()
    .then(() => answer(event.data))
    .catch((error) => postMessage({type: 'failed', request: event.data.type, text: String(error)}));
};
