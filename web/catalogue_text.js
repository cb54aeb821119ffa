// The catalogue as bytes and what can be told of it before a run: typed text
// becomes UTF-8, line ends as the program expects them (CR LF), and the
// catalogues the program would read wrongly or to no purpose are named with
// what to do.
'use strict';

const merantokCatalogue = (() => {
  // Typed text as the bytes of rset.in.
  function encode(text, crlf) {
    return new TextEncoder().encode(crlf ? text.replace(/\r?\n/g, '\r\n') : text);
  }

  // Bytes as text for the text area: UTF-8 where they are, else one character
  // per byte.
  function decode(bytes) {
    try {
      return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch (notUtf8) {
      return new TextDecoder('latin1').decode(bytes);
    }
  }

  // Line ends: LF without CR anywhere means the program would read one line.
  function lfOnly(bytes) {
    let lf = false;
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 10) {
        if (i === 0 || bytes[i - 1] !== 13) lf = true;
        else return false;
      }
    }
    return lf;
  }

  function withCrlf(bytes) {
    return encode(decode(bytes), true);
  }

  // The first problem that would make a run pointless, with its advice and
  // whether the line-end fix applies; null when none is found.
  function problem(bytes) {
    if (lfOnly(bytes)) {
      return {
        text: 'The lines end with LF only.',
        advice: 'The program reads a catalogue whose lines end with LF only as one long line: ' +
          'it would find no resistors and no power limit. Use Fix line ends to end every line with CR LF.',
        fix: true,
      };
    }
    const lines = decode(bytes).split(/\r\n/).map((line) => line.replace(/[;#].*$/, ''));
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
  function powerLimit(text) {
    const m = /^P(\d+(?:\.\d+)?)\r?$/m.exec(text);
    return m ? Number(m[1]) / 1000 : NaN;
  }

  return {encode: encode, decode: decode, lfOnly: lfOnly, withCrlf: withCrlf, problem: problem,
          powerLimit: powerLimit};
})();
