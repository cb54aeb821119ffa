// Runs of the programs inside the worker: a fresh instance for every run of
// a module compiled once, the catalogue and answers written in, the console's
// bytes streamed out, the report read back. Nothing here touches the page.
// Each program's loader is a module of its own (built with EXPORT_ES6).
import createCatalogueMaker from './merantok-catalogue-web.js';
import createReportTool from './merantok-report-web.js';
import createMerantok from './merantok-web.js';
import {ReportSink} from './report_sink.js';
import {bytesToText, characterEnd, characterStart, textToBytes} from './text.js';
import {REPLY} from './worker_messages.js';

// The design tool is optional: a site without its loader answers from the
// program's report. Resolves to its loader, or null.
const designTool = import('./merantok-design-web.js').then((loaded) => loaded.default, () => null);

export async function hasDesignTool() {
  return typeof (await designTool) === 'function';
}

// Each program's WebAssembly, fetched and compiled on first use and kept for
// every later run. Compiling from the bytes (not the stream) works whatever
// type the host serves .wasm files with.
const compiledModules = new Map();

function compiledModule(file) {
  if (!compiledModules.has(file)) {
    compiledModules.set(file, fetch(file)
      .then((response) => {
        if (!response.ok) throw new Error(file + ' could not be loaded (' + response.status + ')');
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes)));
  }
  return compiledModules.get(file);
}

// A fresh instance of a program: its loader, the options, and the compiled
// module handed to it instead of letting it fetch its own.
async function instantiate(create, file, options) {
  const wasm = await compiledModule(file);
  options.instantiateWasm = (imports, done) => {
    WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
    return {};
  };
  return create(options);
}

// A growing byte buffer.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(1 << 16);
    this.length = 0;
  }
  push(value) {
    if (this.length === this.bytes.length) {
      const wider = new Uint8Array(this.bytes.length * 2);
      wider.set(this.bytes);
      this.bytes = wider;
    }
    this.bytes[this.length++] = value;
  }
  view() {
    return this.bytes.subarray(0, this.length);
  }
}

// The page keeps only the start of a long transcript, and is sent its end
// when the run is over; the rest stays here for the download.
const CONSOLE_HEAD = 65536;
const CONSOLE_TAIL = 16384;

// The questions of the program's dialogue: the answer to each is read from
// the line after it, where a console shows what was typed.
const QUESTION = /^(ENABLE PARALLELING\? \[y\/n\]|enter [^\r]*\])\r?$/;

// Watches the console's bytes as they come: the progress lines ("20.0DONE"),
// the "*" of every accepted combination, the questions asked, and the text
// itself in slices that end between characters. What is shown has the
// answers given echoed after their questions, as a console shows what is
// typed; the transcript (the bytes) is the program's alone.
class ConsoleWatch {
  constructor(post, answers) {
    this.post = post;
    this.all = new ByteSink();
    this.sent = 0;
    this.line = [];  // the line's first bytes but its "*"s
    this.stars = 0;
    this.percent = 0;
    this.lastPost = 0;
    this.answers = answers.split('\n').filter((answer, i, all) => i < all.length - 1 || answer !== '');
    this.echoes = [];  // {at: the offset in the bytes after a question, text: its answer's line}
  }
  byte(value) {
    this.all.push(value);
    if (value === 42) {
      ++this.stars;
      if ((this.stars & 0xffff) === 0) this.maybePost();
    } else if (value === 10) {
      const line = bytesToText(new Uint8Array(this.line));
      const done = /^(\d+\.\d)DONE\r?$/.exec(line);
      if (done) this.percent = Number(done[1]);
      if (QUESTION.test(line) && this.echoes.length < this.answers.length) {
        this.echoes.push({at: this.all.length, text: this.answers[this.echoes.length] + '\r\n'});
      }
      this.line = [];
      this.maybePost();
    } else if (this.line.length < 64) {
      this.line.push(value);
    }
  }
  // The bytes from `start` to `end` as text, the answers echoed where they
  // fall (always between lines, so between characters): an echo at `end`
  // belongs to the next piece, unless this one is the last.
  shown(start, end, last) {
    let text = '';
    let at = start;
    for (const echo of this.echoes) {
      if (echo.at < start || echo.at > end || (echo.at === end && !last)) continue;
      text += bytesToText(this.all.bytes.subarray(at, echo.at)) + echo.text;
      at = echo.at;
    }
    return text + bytesToText(this.all.bytes.subarray(at, end));
  }
  // last: the run is over, so a head that holds the whole transcript takes
  // its last bytes too.
  maybePost(last) {
    const now = Date.now();
    if (!last && now - this.lastPost < 100) return;
    this.lastPost = now;
    let text = '';
    if (this.sent < CONSOLE_HEAD) {
      const whole = last && this.all.length <= CONSOLE_HEAD;
      const end = whole ? this.all.length : characterEnd(this.all.bytes, Math.min(this.all.length, CONSOLE_HEAD));
      text = this.shown(this.sent, end, whole);
      this.sent = end;
    }
    this.post({type: REPLY.progress, percent: this.percent, count: this.stars, text: text});
  }
  // The transcript as the page shows it once the run is over: the head sent
  // (read again as a whole, so that one rule reads all of it), the bytes
  // between it and the tail, and the tail: the bytes the head lacks, at
  // most the last CONSOLE_TAIL of them.
  ends() {
    const bytes = this.all.view();
    // The head ends between characters; a tail cut from further on starts
    // between them too.
    const cut = bytes.length - CONSOLE_TAIL;
    const tailStart = cut > this.sent ? characterStart(bytes, cut) : this.sent;
    return {
      head: this.shown(0, this.sent, this.sent === bytes.length),
      skipped: tailStart - this.sent,
      tail: this.shown(tailStart, bytes.length, true),
    };
  }
}

// Runs the divider program on a catalogue with the console answers, P and
// T lines read with `separator`; resolves
// to its exit status, console bytes, standard error and report bytes (null
// when it wrote none).
// The report goes to a ReportSink that keeps it in memory up to
// memoryLimit bytes, streams it into a Blob beyond, and drops it past
// keepLimit; given a port to the site's service worker, beyond memoryLimit it
// goes down the port instead, onStream is called when that starts, and
// waitForRoom after each piece sent.
export async function runProgram(rsetBytes, answers, separator, post, memoryLimit, keepLimit, streamPort, onStream,
  waitForRoom) {
  const watch = new ConsoleWatch(post, answers);
  const errors = new ByteSink();
  let status = null;
  const module = await instantiate(createMerantok, 'merantok-web.wasm', {
    thisProgram: 'merantok.js',
    decimalSeparator: separator || '.',
    stdinBytes: textToBytes(answers),
    onStdout: (value) => watch.byte(value),
    onStderr: (value) => errors.push(value),
    onExit: (code) => { status = code; },
    print: () => {},
    printErr: () => {},
  });
  if (rsetBytes !== null) module.FS.writeFile('/rset.in', rsetBytes);
  const sink = new ReportSink(memoryLimit, keepLimit, streamPort, onStream, waitForRoom);
  sink.install(module.FS, '/rcon.txt');
  const returned = module.callMain([]);
  if (status === null) status = returned;
  watch.maybePost(true);
  const written = sink.finish();
  return {
    status: status,
    console: watch.all.view(),
    consoleEnds: watch.ends(),
    count: watch.stars,
    errors: bytesToText(errors.view()),
    // A run that wrote nothing (a message before the report) has none.
    report: sink.size > 0 ? written.bytes : null,
    reportBlob: sink.size > 0 ? written.blob : null,
    dropped: sink.dropped,
    reportSize: sink.size,
    streamed: sink.streamed,
    sent: sink.sent,
    configurations: sink.configurations,
  };
}

// Runs the catalogue tool with its command-line arguments, on a catalogue
// (if any) it reads as /rset.in, with P and T lines read with `separator`.
export function runCatalogueMaker(args, catalogue, separator) {
  return runTool(createCatalogueMaker, 'merantok-catalogue-web.wasm', 'merantok-catalogue.js', args,
                 '/rset.in', catalogue, null, separator);
}

// Runs the report tool with its command-line arguments on a report, which it
// reads as /rcon.txt.
// onByte, when given, takes its output byte by byte instead of keeping it.
export function runReportTool(args, report, onByte) {
  return runTool(createReportTool, 'merantok-report-web.wasm', 'merantok-report.js', args, '/rcon.txt',
                 report, onByte);
}

// Runs the design tool with its command-line arguments on a catalogue, which
// it reads as /rset.in.
export async function runDesignTool(args, catalogue, separator) {
  return runTool(await designTool, 'merantok-design-web.wasm', 'merantok-design.js', args, '/rset.in',
                 catalogue, null, separator);
}

async function runTool(create, file, name, args, path, bytes, onByte, separator) {
  const out = new ByteSink();
  const put = onByte || ((value) => out.push(value));
  const errors = new ByteSink();
  let status = null;
  const module = await instantiate(create, file, {
    thisProgram: name,
    decimalSeparator: separator || '.',
    onStdout: put,
    onStderr: (value) => errors.push(value),
    onExit: (code) => { status = code; },
    print: () => {},
    printErr: () => {},
  });
  if (bytes) module.FS.writeFile(path, bytes);
  const returned = module.callMain(args);
  if (status === null) status = returned;
  return {status: status, out: out.view().slice(), errors: bytesToText(errors.view())};
}
