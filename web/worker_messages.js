// The names of the messages between the page and its workers, which both
// sides import so that a request and its reply cannot drift apart: what the
// page asks the program's worker (worker.js) and what it answers, and what
// the page and the site's service worker (download_worker.js) tell each
// other about a streamed report.

// The page's requests to the program's worker.
export const REQUEST = Object.freeze({
  hello: 'hello',    // what the worker holds (the design tool) and the policy violations it saw
  run: 'run',        // the program's run on a catalogue and the console answers
  design: 'design',  // the design tool's answer, of the divider or of the job named
  make: 'make',      // the catalogue tool: a catalogue made, checked or fixed
  table: 'table',    // the last report read into the table
  page: 'page',      // rows of the table in an order
  points: 'points',  // the table's points for the plot
  line: 'line',      // one row with its report line
  best: 'best',      // the report tool's best configurations
  csv: 'csv',        // the report tool's CSV of the report
  keep: 'keep',      // a report the page held, kept again by a new worker after Cancel
});

// The worker's replies, each carrying the id of its request; those marked
// partial come before a long request's reply.
export const REPLY = Object.freeze({
  hello: 'hello',
  done: 'done',  // the run's end
  design: 'design',
  made: 'made',
  table: 'table',
  page: 'page',
  points: 'points',
  line: 'line',
  best: 'best',
  csv: 'csv',
  kept: 'kept',
  progress: 'progress',    // partial: the run's progress and console text
  streaming: 'streaming',  // partial: the report now goes down the stream port
  phase: 'phase',          // partial: the run has ended and its report is being read
  failed: 'failed',        // the request could not be answered
  cancelled: 'cancelled',  // made by the page's side: the worker was ended
});

// Between the page and the site's service worker.
export const STREAM = Object.freeze({
  open: 'stream',      // page: here is the port a run's report comes down
  cancel: 'cancel',    // page: the run was stopped
  ping: 'ping',        // page: keep alive while a report streams
  fetched: 'fetched',  // service worker: the browser has begun the download
});

// The addresses the service worker answers itself, relative to the site.
export const STREAM_ADDRESS = Object.freeze({
  download: 'stream/rcon.txt',  // the streamed report, ?id= the run's
  room: 'stream/room',          // answered once the download has room for the next piece
});
