// Runs of the programs inside the worker: a fresh instance for every run of
// a module compiled once, the catalogue and answers written in, the console's
// bytes streamed out, the report read back. Nothing here touches the page.
'use strict';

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

// Bytes as text: UTF-8 where they are, else one character per byte, so
// nothing is lost.
function bytesToText(bytes) {
  try {
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  } catch (notUtf8) {
    // below
  }
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return text;
}

// Text as UTF-8 bytes.
function textToBytes(text) {
  return new TextEncoder().encode(text);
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

// Watches the console's bytes as they come: the progress lines ("20.0DONE"),
// the "*" of every accepted combination, and the text itself in slices.
class ConsoleWatch {
  constructor(post) {
    this.post = post;
    this.all = new ByteSink();
    this.sent = 0;
    this.line = '';
    this.stars = 0;
    this.percent = 0;
    this.lastPost = 0;
  }
  byte(value) {
    this.all.push(value);
    if (value === 42) {
      ++this.stars;
      if ((this.stars & 0xffff) === 0) this.maybePost();
    } else if (value === 10) {
      const done = /^(\d+\.\d)DONE\r?$/.exec(this.line);
      if (done) this.percent = Number(done[1]);
      this.line = '';
      this.maybePost();
    } else if (this.line.length < 64) {
      this.line += String.fromCharCode(value);
    }
  }
  maybePost(force) {
    const now = Date.now();
    if (!force && now - this.lastPost < 100) return;
    this.lastPost = now;
    // The page keeps only the start of a long transcript; the rest stays here.
    const limit = 65536;
    let text = '';
    if (this.sent < limit) {
      const end = Math.min(this.all.length, limit);
      text = bytesToText(this.all.bytes.subarray(this.sent, end));
      this.sent = end;
    }
    this.post({type: 'progress', percent: this.percent, count: this.stars, text: text});
  }
}

// Runs the divider program on a catalogue with the console answers; resolves
// to its exit status, console bytes, standard error and report bytes (null
// when it wrote none).
// The report goes to a ReportSink that keeps it in memory up to
// memoryLimit bytes, streams it into a Blob beyond, and drops it past
// keepLimit; given a port to the site's service worker, beyond memoryLimit it
// goes down the port instead, onStream is called when that starts, and
// waitForRoom after each piece sent.
async function runProgram(rsetBytes, answers, post, memoryLimit, keepLimit, streamPort, onStream, waitForRoom) {
  const watch = new ConsoleWatch(post);
  const errors = new ByteSink();
  let status = null;
  const module = await instantiate(createMerantok, 'merantok-web.wasm', {
    thisProgram: 'merantok.js',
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
// (if any) it reads as /rset.in.
function runCatalogueMaker(args, catalogue) {
  return runTool(createCatalogueMaker, 'merantok-catalogue-web.wasm', 'merantok-catalogue.js', args,
                 '/rset.in', catalogue);
}

// Runs the report tool with its command-line arguments on a report, which it
// reads as /rcon.txt.
// onByte, when given, takes its output byte by byte instead of keeping it.
function runReportTool(args, report, onByte) {
  return runTool(createReportTool, 'merantok-report-web.wasm', 'merantok-report.js', args, '/rcon.txt',
                 report, onByte);
}

// Runs the design tool with its command-line arguments on a catalogue, which
// it reads as /rset.in.
function runDesignTool(args, catalogue) {
  return runTool(createDesignTool, 'merantok-design-web.wasm', 'merantok-design.js', args, '/rset.in',
                 catalogue);
}

async function runTool(create, file, name, args, path, bytes, onByte) {
  const out = new ByteSink();
  const put = onByte || ((value) => out.push(value));
  const errors = new ByteSink();
  let status = null;
  const module = await instantiate(create, file, {
    thisProgram: name,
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
