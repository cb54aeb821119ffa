// The page's side of the streamed download: the site's service worker
// registered on load; for a run, a message channel whose one end goes to
// the program's worker and the other, once the report outgrows the page, to
// the service worker, and the download started at the address it answers.
// Where service workers are not available (a private window, an old
// browser, a page not served by one) runs keep today's in-page report.
'use strict';

const merantokStreams = (() => {
  let enabled = 'serviceWorker' in navigator;
  let nextId = 1;
  let pinger = null;

  if (enabled) {
    navigator.serviceWorker.register('download_worker.js').catch(() => { enabled = false; });
  }

  function controller() {
    return enabled && navigator.serviceWorker ? navigator.serviceWorker.controller : null;
  }

  // A channel for one run, or null when the page cannot stream.
  function open() {
    const worker = controller();
    if (!worker) return null;
    const channel = new MessageChannel();
    const id = Date.now().toString(36) + '-' + nextId++;
    return {
      port: channel.port1,
      id: id,
      // Hands the other end to the service worker and starts the download.
      start() {
        worker.postMessage({type: 'stream', id: id, port: channel.port2}, [channel.port2]);
        // A service worker with nothing to do is ended after a while.
        pinger = setInterval(() => worker.postMessage({type: 'ping'}), 10000);
        const link = document.createElement('a');
        link.href = 'stream/rcon.txt?id=' + encodeURIComponent(id);
        link.click();
      },
      finish() {
        clearInterval(pinger);
        pinger = null;
      },
      cancel() {
        this.finish();
        worker.postMessage({type: 'cancel', id: id});
      },
    };
  }

  return {
    open: open,
    // A test, or a user's choice, may turn it off: runs then keep the report.
    setEnabled(on) {
      enabled = on && 'serviceWorker' in navigator;
    },
    available: () => controller() !== null,
  };
})();
