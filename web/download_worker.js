// The site's service worker: it answers a download address with a stream
// that the program's worker feeds piece by piece over a message port, so
// the browser writes a report of any size to the disk as it is made and
// neither the page nor its worker holds it. Once the download has begun,
// the program's worker asks for room before each piece (a request this
// worker answers only when the download has taken what was queued), so a
// slow disk slows the program rather than filling memory. Every other
// request goes to the host as usual. It is a module (registered so), for
// the message names it shares with the page.
import {STREAM, STREAM_ADDRESS} from './worker_messages.js';

const QUEUED_PIECES = 2;  // pieces of the report waiting for the download, at most
const streams = new Map();  // id -> entry

function openStream(id, port) {
  for (const [key, old] of streams) if (old.ended) streams.delete(key);
  const entry = {stream: null, controller: null, fetched: false, ended: false, waiting: []};
  const wake = () => {
    for (const resolve of entry.waiting.splice(0)) resolve();
  };
  entry.end = () => {
    entry.ended = true;
    port.close();
    wake();
  };
  entry.stream = new ReadableStream({
    start: (controller) => { entry.controller = controller; },
    // The download took a piece: the program's worker may send the next.
    pull: () => wake(),
    cancel: () => entry.end(),
  }, new CountQueuingStrategy({highWaterMark: QUEUED_PIECES}));
  port.onmessage = (message) => {
    const data = message.data || {};
    try {
      if (data.piece) {
        entry.controller.enqueue(new Uint8Array(data.piece));
      } else if (data.done) {
        entry.controller.close();
        entry.end();
      }
    } catch (ended) {
      // The user cancelled the download: the rest has nowhere to go.
      entry.end();
    }
  };
  entry.fail = () => {
    try {
      entry.controller.error(new Error('the run was stopped'));
    } catch (ended) {
      // already closed
    }
    entry.end();
  };
  streams.set(id, entry);
  for (const resolve of opening.get(id) || []) resolve();
  opening.delete(id);
}

// The page hands over the port and then asks for the download; the two may
// arrive in either order, so a download waits a little for its port.
const opening = new Map();  // id -> resolvers
function opened(id) {
  if (streams.has(id)) return Promise.resolve();
  return new Promise((resolve) => {
    if (!opening.has(id)) opening.set(id, []);
    opening.get(id).push(resolve);
    setTimeout(resolve, 5000);
  });
}

// Resolves when the program's worker may send its next piece: at once
// before the download has begun (a blocked download must not stop the
// run), else when the download has room or has ended.
function room(entry) {
  if (!entry || !entry.fetched || entry.ended || entry.controller.desiredSize > 0) return Promise.resolve();
  return new Promise((resolve) => entry.waiting.push(resolve));
}

self.addEventListener('install', () => self.skipWaiting());
// The page that registered it is served by it at once, no reload needed.
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('message', (event) => {
  const message = event.data || {};
  const entry = streams.get(message.id);
  if (message.type === STREAM.cancel) {
    if (entry) entry.fail();
    streams.delete(message.id);
  } else if (message.type === STREAM.open && typeof message.id === 'string' && message.port) {
    openStream(message.id, message.port);
  }
  // Anything else (the page's pings) only keeps this worker alive.
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  const id = url.searchParams.get('id');
  const entry = streams.get(id);
  if (url.pathname.endsWith('/' + STREAM_ADDRESS.room)) {
    event.respondWith(room(entry).then(() => new Response('', {headers: {'Cache-Control': 'no-store'}})));
    return;
  }
  if (!url.pathname.endsWith('/' + STREAM_ADDRESS.download)) return;
  event.respondWith(opened(id).then(() => download(event, id)));
});

function download(event, id) {
  const entry = streams.get(id);
  const fresh = entry !== undefined && !entry.fetched;
  // An address asked for twice, or after its run, must not take the page
  // away: it is a small download saying so.
  const body = fresh ? entry.stream : 'This download has already been made or was stopped.\r\n';
  if (fresh) {
    entry.fetched = true;
    // The page learns that its download is under way (else it offers a link).
    event.waitUntil(self.clients.matchAll({type: 'window'}).then((pages) => {
      for (const page of pages) page.postMessage({type: STREAM.fetched, id: id});
    }));
  }
  return new Response(body, {headers: {
    'Content-Type': 'text/plain',
    'Content-Disposition': 'attachment; filename="rcon.txt"',
    'X-Content-Type-Options': 'nosniff',
  }});
}
