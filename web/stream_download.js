// The page's side of the streamed download: the site's service worker
// registered on load; for a run, a message channel whose one end goes to
// the program's worker and the other, once the report outgrows the page, to
// the service worker, and the download started at the address it answers.
// Where service workers are not available (a private window, an old
// browser, one without module service workers, a page not served by one)
// runs keep the in-page report.
import {state} from './page_state.js';
import {STREAM, STREAM_ADDRESS} from './worker_messages.js';

let enabled = 'serviceWorker' in navigator;
let nextId = 1;
let pinger = null;

const fetched = new Set();  // ids whose download the browser has begun

if (enabled) {
  navigator.serviceWorker.register('download_worker.js', {type: 'module'}).catch(() => { enabled = false; });
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data && event.data.type === STREAM.fetched) fetched.add(event.data.id);
  });
}

function controller() {
  return enabled && navigator.serviceWorker ? navigator.serviceWorker.controller : null;
}

// A channel for one run, or null when the page cannot stream.
export function open() {
  const worker = controller();
  if (!worker) return null;
  const channel = new MessageChannel();
  const id = Date.now().toString(36) + '-' + nextId++;
  return {
    port: channel.port1,
    id: id,
    address: STREAM_ADDRESS.download + '?id=' + encodeURIComponent(id),
    // Hands the other end to the service worker and starts the download
    // (unless the page's downloadAutoStart is off: a browser may block a
    // download the page starts by itself, so the page offers the address as
    // a link too).
    start() {
      worker.postMessage({type: STREAM.open, id: id, port: channel.port2}, [channel.port2]);
      // A service worker with nothing to do is ended after a while.
      pinger = setInterval(() => worker.postMessage({type: STREAM.ping}), 10000);
      if (!state.downloadAutoStart) return;
      const link = document.createElement('a');
      link.href = this.address;
      link.click();
    },
    // Whether the browser has begun the download.
    begun: () => fetched.has(id),
    // Resolves once it has begun, or after `ms` without.
    async waitBegun(ms) {
      for (const since = Date.now(); !fetched.has(id) && Date.now() - since < ms;) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    finish() {
      clearInterval(pinger);
      pinger = null;
    },
    cancel() {
      this.finish();
      worker.postMessage({type: STREAM.cancel, id: id});
    },
  };
}

// A test, or a user's choice, may turn streaming off: runs then keep the report.
export function setEnabled(on) {
  enabled = on && 'serviceWorker' in navigator;
}

export function available() {
  return controller() !== null;
}
