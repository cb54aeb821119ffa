// Where the program's rcon.txt goes in the worker: a device in place of the
// file that keeps the bytes as they are written, in pieces. Up to a limit
// they stay in memory for the report tool, the table and the plot; past it
// every piece goes into a Blob (which the browser may keep on disk) and the
// report is only for download, so a report of gigabytes does not have to
// fit in the page. Past a second limit the browser's own store grows several
// times the report's size on disk, so the report is dropped and only
// counted: the page says so. Given a port to the site's service worker
// instead, past the first limit every piece goes down that port and on to
// a download as it is written, whatever the size, and nothing is kept.
import {textToBytes} from './text.js';

const REPORT_PIECE = 1 << 22;

// The first bytes of a configuration line: the report tool reads as
// configurations the lines that start with the upper element.
export const CONFIGURATION_MARK = textToBytes('UpperR');

export class ReportSink {
  // streamPort, onStream and waitForRoom are optional: the port to stream
  // through, what to call once streaming starts, and what waits after each
  // piece sent until the download has room for the next.
  constructor(memoryLimit, keepLimit, streamPort, onStream, waitForRoom) {
    this.limit = memoryLimit;
    this.streamPort = streamPort || null;
    this.onStream = onStream || (() => {});
    this.waitForRoom = waitForRoom || (() => {});
    this.sent = false;        // streaming through the port

    this.keepLimit = keepLimit;
    this.dropped = false;
    this.pieces = [];   // in memory, while under the limit
    this.blobs = [];    // past the limit
    this.streamed = false;
    this.size = 0;
    this.buffer = new Uint8Array(REPORT_PIECE);
    this.filled = 0;
    this.configurations = 0;  // lines starting with the mark
    this.lineStart = 0;       // bytes of the mark matched at the line's start
    this.matching = true;     // the line so far is the start of the mark
  }

  write(bytes) {
    this.size += bytes.length;
    this.countLines(bytes);
    let from = 0;
    while (from < bytes.length) {
      const take = Math.min(bytes.length - from, REPORT_PIECE - this.filled);
      this.buffer.set(bytes.subarray(from, from + take), this.filled);
      this.filled += take;
      from += take;
      if (this.filled === REPORT_PIECE) this.flush();
    }
  }

  // Counts the configuration lines: those that start with the mark.
  countLines(bytes) {
    for (let i = 0; i < bytes.length; ++i) {
      const value = bytes[i];
      if (value === 10) {
        this.matching = true;
        this.lineStart = 0;
        continue;
      }
      if (!this.matching) continue;
      if (value !== CONFIGURATION_MARK[this.lineStart]) {
        this.matching = false;
      } else if (++this.lineStart === CONFIGURATION_MARK.length) {
        ++this.configurations;
        this.matching = false;
      }
    }
  }

  flush() {
    if (this.filled === 0) return;
    const piece = this.buffer.slice(0, this.filled);
    this.filled = 0;
    if (this.sent) {
      this.send(piece);
      return;
    }
    if (this.dropped) return;
    if (this.streamPort && this.size > this.limit) {
      this.sent = true;
      this.streamed = true;
      this.onStream();
      for (const held of this.pieces) this.send(held);
      this.pieces = [];
      this.send(piece);
      return;
    }
    if (this.size > this.keepLimit) {
      this.dropped = true;
      this.blobs = [];
      this.pieces = [];
      return;
    }
    if (this.streamed) {
      this.blobs.push(new Blob([piece]));
      return;
    }
    this.pieces.push(piece);
    if (this.size > this.limit) {
      this.streamed = true;
      this.blobs = this.pieces.map((held) => new Blob([held]));
      this.pieces = [];
    }
  }

  // A piece handed over to the port, not copied.
  send(piece) {
    this.streamPort.postMessage({piece: piece.buffer}, [piece.buffer]);
    this.waitForRoom();
  }

  // The report: its bytes when held, else null; its Blob either way (none
  // when it was dropped or sent down the port).
  finish() {
    this.flush();
    if (this.streamPort) {
      if (this.sent) this.streamPort.postMessage({done: true});
      this.streamPort.close();
    }
    if (this.sent) return {bytes: null, blob: null};
    if (this.dropped) return {bytes: null, blob: null};
    if (this.streamed) return {bytes: null, blob: new Blob(this.blobs, {type: 'text/plain'})};
    const bytes = new Uint8Array(this.size);
    let at = 0;
    for (const piece of this.pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    this.pieces = [];
    return {bytes: bytes, blob: new Blob([bytes], {type: 'text/plain'})};
  }

  // Puts the device at `path` in a module's file system.
  install(FS, path) {
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
      open: () => {},
      close: () => {},
      read: () => 0,
      write: (stream, buffer, offset, length) => {
        this.write(buffer.subarray(offset, offset + length));
        return length;
      },
    });
    FS.mkdev(path, device);
  }
}
