// The catalogue as bytes and what can be told of it before a run: typed text
// becomes UTF-8, line ends as the program expects them (CR LF), the lines
// and the P and T limits as the program reads them, and the catalogues the
// program would read wrongly or to no purpose named with what to do.
import {decimal, plain} from './fields.js';
import {bytesToText, textToBytes} from './text.js';

const CR = 13;
const LF = 10;
const END_MARK = '\x1a';       // ends the file for the program
const LINE_ROOM = 200;         // characters of a line the program reads
const LINES_READ = 490700;     // lines the program reads at most

// Typed text as the bytes of rset.in.
export function encode(text, crlf) {
  return textToBytes(crlf ? text.replace(/\r?\n/g, '\r\n') : text);
}

// Line ends: LF without CR anywhere means the program would read one line.
export function lfOnly(bytes) {
  let lf = false;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === LF) {
      if (i === 0 || bytes[i - 1] !== CR) lf = true;
      else return false;
    }
  }
  return lf;
}

// The bytes with a CR put before every LF that has none; no other byte
// changes, whatever the text's encoding.
export function withCrlf(bytes) {
  let missing = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === LF && (i === 0 || bytes[i - 1] !== CR)) ++missing;
  if (missing === 0) return bytes;
  const out = new Uint8Array(bytes.length + missing);
  let at = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === LF && (i === 0 || bytes[i - 1] !== CR)) out[at++] = CR;
    out[at++] = bytes[i];
  }
  return out;
}

// The lines as the program reads them: a CR ends a line (an LF right after
// it belongs to the end), an LF alone is an ordinary character, 0x1A ends the
// file, and a line is read up to its first 200 characters.
export function programLines(text) {
  const end = text.indexOf(END_MARK);
  const body = end < 0 ? text : text.slice(0, end);
  const lines = body.split(/\r\n?/);
  if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.slice(0, LINES_READ).map((line) => line.slice(0, LINE_ROOM));
}

// A P or T line's number as the program reads it (the letter read as 0):
// blanks, digits with the separator, an exponent, blanks. Returns the
// decimal ({negative, digits, exp}) or null when the program would stop.
function limitNumber(line, separator) {
  const point = separator === ',' ? ',' : '\\.';
  const m = new RegExp('^ *(\\d*)(?:' + point + '(\\d*))?(?:[eE]([+-]?)(\\d*))? *$').exec('0' + line.slice(1));
  if (!m || (m[1] + (m[2] || '')).length === 0) return null;
  return decimal(m[1] + '.' + (m[2] || '') + 'e' + (m[3] || '') + (m[4] || '0'));
}

// The limits the program keeps: the last P line and the last T line, each
// {line, text (plain digits with the separator), value} or null when there
// is none; `bad` is the first such line the program would stop on.
export function limits(text, separator) {
  const found = {power: null, tolerance: null, bad: null};
  for (const line of programLines(text)) {
    if (line[0] !== 'P' && line[0] !== 'T') continue;
    const number = limitNumber(line, separator);
    if (!number) {
      if (!found.bad) found.bad = line;
      continue;
    }
    const digits = plain(number);
    const limit = {line: line, text: digits.replace('.', separator), value: Number(digits)};
    if (line[0] === 'P') found.power = limit;
    else found.tolerance = limit;
  }
  return found;
}

// The power limit of the P line in watts, for the answer's words; NaN if none.
export function powerLimit(text, separator) {
  const power = limits(text, separator).power;
  return power ? power.value / 1000 : NaN;
}

// The maker's P and T lines (P625e-1, T1e-1: its form for every separator)
// in plain digits with the page's separator (P62.5, T0.1), which the program
// reads as the same numbers.
export function plainLimits(bytes, separator) {
  const text = bytesToText(bytes).replace(/^([PT])(\d+(?:e-?\d+)?)\r$/gm, (all, letter, number) =>
    letter + plain(decimal(number)).replace('.', separator) + '\r');
  return textToBytes(text);
}

// What the catalogue holds, in words: its values and limits.
export function summary(text, separator) {
  const lines = programLines(text);
  const values = lines.filter((line) => !/^[;#PT]/.test(line) && line !== '').length;
  const found = limits(text, separator);
  const parts = [values.toLocaleString('en') + (values === 1 ? ' value' : ' values')];
  parts.push(found.power ? found.power.line + ' (' + found.power.value.toLocaleString('en', {maximumSignificantDigits: 21}) +
    ' mW per resistor)' : 'no P line');
  if (found.tolerance) parts.push(found.tolerance.line + ' (' + found.tolerance.text + ' %)');
  return parts.join(', ');
}

// A file that is no text at all: a NUL byte, as binary files have and no
// text does.
function binary(bytes) {
  return bytes.indexOf(0) >= 0;
}

// The first problem that would make a run pointless, with its advice and
// the fix that applies ('line-ends' or 'catalogue'); null when none is found.
export function problem(bytes, separator) {
  if (binary(bytes)) {
    return {
      text: 'This is not a text catalogue: it holds bytes that no text holds (a program, a picture or an archive).',
      advice: 'Open the resistor catalogue itself, a text file with one value per line, or make one from a ' +
        'standard series.',
    };
  }
  if (lfOnly(bytes)) {
    return {
      text: 'The lines end with LF only.',
      advice: 'The program reads a catalogue whose lines end with LF only as one long line: ' +
        'it would find no resistors and no power limit. Use Fix line ends to end every line with CR LF.',
      fix: 'line-ends',
    };
  }
  const text = bytesToText(bytes);
  const values = programLines(text).filter((line) => line !== '' && !/^[;#PT]/.test(line)).length;
  if (values === 0) {
    return {
      text: 'The catalogue holds no resistor values.',
      advice: 'Write one value per line in whole ohms (4700), paste or open a catalogue, ' +
        'or make one from a standard series.',
    };
  }
  const found = limits(text, separator);
  if (!found.bad && (!found.power || found.power.value === 0)) {
    return {
      text: found.power ? 'The last P line, ' + found.power.line + ', sets no power limit.' : 'The catalogue has no P line.',
      advice: 'Without a power limit no divider passes: the program stops after reading. Add a line such as P250 ' +
        'for 250 mW (and T1 for a tolerance of 1 %); the last P line counts.',
    };
  }
  return null;
}
