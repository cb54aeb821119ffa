// The site's service worker: it answers a download address with a stream
// that the program's worker feeds piece by piece over a message port, so
// the browser writes a report of any size to the disk as it is made and
// neither the page nor its worker holds it. Nothing else is touched: every
// other request goes to the host as usual.
'use strict';

const STREAM_PATH = 'stream/rcon.txt';
const streams = new Map();  // id -> {stream, fail}

self.addEventListener('install', () => self.skipWaiting());
// The page that registered it is served by it at once, no reload needed.
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('message', (event) => {
  const message = event.data || {};
  if (message.type === 'cancel') {
    const entry = streams.get(message.id);
    if (entry) entry.fail();
    streams.delete(message.id);
    return;
  }
  // The page's pings keep this worker alive while a download runs.
  if (message.type !== 'stream' || typeof message.id !== 'string' || !message.port) return;
  const port = message.port;
  let controller = null;
  const stream = new ReadableStream({start: (c) => { controller = c; }});
  port.onmessage = (piece) => {
    const data = piece.data || {};
    try {
      if (data.piece) {
        controller.enqueue(new Uint8Array(data.piece));
      } else if (data.done) {
        controller.close();
        port.close();
      }
    } catch (ended) {
      // The user cancelled the download: the rest has nowhere to go.
      port.close();
    }
  };
  streams.set(message.id, {
    stream: stream,
    fail: () => {
      try {
        controller.error(new Error('the run was stopped'));
      } catch (ended) {
        // already closed
      }
      port.close();
    },
  });
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin || !url.pathname.endsWith('/' + STREAM_PATH)) return;
  const id = url.searchParams.get('id');
  const entry = streams.get(id);
  streams.delete(id);
  // The page learns that its download is under way (else it offers a link).
  if (entry) {
    event.waitUntil(self.clients.matchAll({type: 'window'}).then((pages) => {
      for (const page of pages) page.postMessage({type: 'fetched', id: id});
    }));
  }
  // An address asked for twice, or after its run, must not take the page
  // away: it is a small download saying so.
  const body = entry ? entry.stream : 'This download has already been made or was stopped.\r\n';
  event.respondWith(new Response(body, {headers: {
    'Content-Type': 'text/plain',
    'Content-Disposition': 'attachment; filename="rcon.txt"',
    'X-Content-Type-Options': 'nosniff',
  }}));
});
