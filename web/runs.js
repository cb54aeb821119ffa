// Runs of the programs inside the worker: a fresh module for every run, the
// catalogue and answers written in, the console's bytes streamed out, the
// report read back. Nothing here touches the page.
'use strict';

// Bytes as text, one character per byte, so nothing is lost or reinterpreted.
function bytesToText(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return text;
}

function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
  return bytes;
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
async function runProgram(rsetBytes, answers, post) {
  const watch = new ConsoleWatch(post);
  const errors = new ByteSink();
  let status = null;
  const module = await createMerantok({
    thisProgram: 'merantok.js',
    stdinBytes: textToBytes(answers),
    onStdout: (value) => watch.byte(value),
    onStderr: (value) => errors.push(value),
    onExit: (code) => { status = code; },
    print: () => {},
    printErr: () => {},
  });
  if (rsetBytes !== null) module.FS.writeFile('/rset.in', rsetBytes);
  const returned = module.callMain([]);
  if (status === null) status = returned;
  watch.maybePost(true);
  let report = null;
  try {
    report = module.FS.readFile('/rcon.txt');
  } catch (missing) {
    report = null;
  }
  return {
    status: status,
    console: watch.all.view(),
    count: watch.stars,
    errors: bytesToText(errors.view()),
    report: report,
  };
}

// Runs the catalogue tool with its command-line arguments, on a catalogue
// (if any) it reads as /rset.in.
function runCatalogueMaker(args, catalogue) {
  return runTool(createCatalogueMaker, 'merantok-catalogue.js', args, '/rset.in', catalogue);
}

// Runs the report tool with its command-line arguments on a report, which it
// reads as /rcon.txt.
function runReportTool(args, report) {
  return runTool(createReportTool, 'merantok-report.js', args, '/rcon.txt', report);
}

async function runTool(create, name, args, path, bytes) {
  const out = new ByteSink();
  const errors = new ByteSink();
  let status = null;
  const module = await create({
    thisProgram: name,
    onStdout: (value) => out.push(value),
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
