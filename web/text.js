// Bytes as text and text as bytes, for the page and its workers alike: a
// catalogue in the text area, the program's console and messages, the
// report's lines and the tools' output are all read by one rule, so the
// same bytes show the same characters wherever they appear.

const UTF8 = new TextDecoder('utf-8', {fatal: true});
// Windows' Latin code page, in which a catalogue written there is likely to
// be: one character for every byte (the five bytes it leaves open keep their
// own code point), so nothing is lost.
const ONE_PER_BYTE = new TextDecoder('windows-1252');
const ENCODER = new TextEncoder();

// Bytes as text: UTF-8 where they all are, else one character per byte.
export function bytesToText(bytes) {
  try {
    return UTF8.decode(bytes);
  } catch (notUtf8) {
    return ONE_PER_BYTE.decode(bytes);
  }
}

// Text as UTF-8 bytes.
export function textToBytes(text) {
  return ENCODER.encode(text);
}

// Where a piece of a longer text may end so that no UTF-8 character is cut
// in two: `end`, or before the start of a character whose bytes run past it.
export function characterEnd(bytes, end) {
  for (let back = 1; back <= 3 && end - back >= 0; ++back) {
    const value = bytes[end - back];
    if ((value & 0xc0) === 0x80) continue;  // a continuation byte: its start is further back
    // 110xxxxx starts a character of two bytes, 1110xxxx of three, 11110xxx of four.
    const length = value >= 0xf0 ? 4 : value >= 0xe0 ? 3 : value >= 0xc0 ? 2 : 1;
    return length > back ? end - back : end;
  }
  return end;
}

// Where a piece that starts at `start` may start so that it does not begin
// inside a UTF-8 character: past at most three continuation bytes.
export function characterStart(bytes, start) {
  let at = start;
  while (at < bytes.length && at - start < 3 && (bytes[at] & 0xc0) === 0x80) ++at;
  return at;
}
