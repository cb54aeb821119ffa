// What the page's modules share, in one place: the worker, the busy state,
// the catalogue's bytes, the last design and run, the table and the plot.
// The modules read and change these fields; nothing of the page is global.

export const state = {
  worker: null,             // the program's worker (a WorkerClient), started by page_start.js
  hasDesignTool: false,     // the worker holds the design tool (its hello says)
  busy: false,              // a request runs: the buttons that start another are off
  // Where the page's own policy was broken, for the tests and for anyone who
  // looks: the page's count here, the worker's in its hello.
  policyViolations: 0,
  ready: false,             // the page holds its catalogue and fields: their changes count from here
  catalogueBytes: null,     // an opened file's or a made series' bytes, used as they are until edited
  catalogueOrigin: '',      // where the catalogue came from, in words
  catalogueVersion: 0,      // counts the catalogue's changes, for what an answer was made from
  madeSeries: '',           // the series request the catalogue was made from; '' for one's own

  lastDesign: null,         // the design of the last answer or run
  designAnswer: null,       // the design tool's answer to it (its JSON)
  runStarted: 0,            // when the button was pressed, for the wait the status line shows
  progressUpdates: 0,       // progress updates shown in this run
  runState: {rows: 0, reportSize: -1},  // the program's last run: its rows and report
  reportBlob: null,         // its report held in the page as well, for a new worker after Cancel
  // Reports above this many bytes go straight to their download; above the
  // second they are not kept at all.
  reportMemoryLimit: 512e6,
  reportKeepLimit: 1e9,
  // A streamed report's download is started by the page; a browser may
  // block that, so a test (or a user's choice) may leave it to the link.
  downloadAutoStart: true,

  tableState: {key: 'report', descending: false, offset: 0, size: 50, total: 0},
  points: null,             // the plot's points, from the worker's table
  plotCursor: -1,           // the index of the dot selected
};
