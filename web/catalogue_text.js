// The catalogue as bytes and what can be told of it before a run: typed text
// becomes UTF-8, line ends as the program expects them (CR LF), and the
// catalogues the program would read wrongly or to no purpose are named with
// what to do.
import {bytesToText, textToBytes} from './text.js';

// Typed text as the bytes of rset.in.
export function encode(text, crlf) {
  return textToBytes(crlf ? text.replace(/\r?\n/g, '\r\n') : text);
}

// Line ends: LF without CR anywhere means the program would read one line.
export function lfOnly(bytes) {
  let lf = false;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === 10) {
      if (i === 0 || bytes[i - 1] !== 13) lf = true;
      else return false;
    }
  }
  return lf;
}

export function withCrlf(bytes) {
  return encode(bytesToText(bytes), true);
}

// The first problem that would make a run pointless, with its advice and
// whether the line-end fix applies; null when none is found.
export function problem(bytes) {
  if (lfOnly(bytes)) {
    return {
      text: 'The lines end with LF only.',
      advice: 'The program reads a catalogue whose lines end with LF only as one long line: ' +
        'it would find no resistors and no power limit. Use Fix line ends to end every line with CR LF.',
      fix: true,
    };
  }
  const lines = bytesToText(bytes).split(/\r\n/).map((line) => line.replace(/[;#].*$/, ''));
  const values = lines.filter((line) => /^\s*[0-9$]/.test(line)).length;
  if (values === 0) {
    return {
      text: 'The catalogue holds no resistor values.',
      advice: 'Write one value per line in whole ohms (4700), paste or open a catalogue, ' +
        'or make one from a standard series.',
    };
  }
  if (!lines.some((line) => /^P/.test(line))) {
    return {
      text: 'The catalogue has no P line.',
      advice: 'Without a power limit no divider passes. Add a line such as P250 for 250 mW ' +
        '(and T1 for a tolerance of 1 %).',
    };
  }
  return null;
}

// The power limit of the P line in watts, for the answer's words; NaN if none.
export function powerLimit(text) {
  const m = /^P(\d+(?:\.\d+)?)\r?$/m.exec(text);
  return m ? Number(m[1]) / 1000 : NaN;
}
