// The page's number fields, checked before anything runs. The program's
// number syntax, used by its dialogue and its P and T lines (decimal,
// plain), stays here; a field's text is read by the tools' own quantity
// scanner (built into a small WebAssembly module of its own) with the units
// a user writes beside a number (3.3 V, 4k7, 100k, 2200Ω, 1 %, 50uA). A bare
// number is in the unit the field's label shows. A field's value becomes
// plain digits in that unit for the program's dialogue, and the same number
// with its unit for the tools, which read it back exactly.
import createFieldReader from './merantok-fields-web.js';

// A decimal as digits and a power of ten: value = sign * digits * 10^exp.
export function decimal(text) {
  const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,4}))?$/.exec(text);
  if (!m || (m[2] + (m[3] || '')).length === 0) return null;
  const fraction = m[3] || '';
  const digits = (m[2] + fraction).replace(/^0+/, '');
  return {negative: m[1] === '-', digits: digits, exp: Number(m[4] || 0) - fraction.length};
}

// Plain digits with a point where needed: no exponent, no sign for zero.
export function plain(d) {
  if (d.digits === '') return '0';
  let text;
  if (d.exp >= 0) {
    text = d.digits + '0'.repeat(d.exp);
  } else {
    const point = d.digits.length + d.exp;
    text = point > 0 ? d.digits.slice(0, point) + '.' + d.digits.slice(point)
                     : '0.' + '0'.repeat(-point) + d.digits;
  }
  return (d.negative ? '-' : '') + text;
}

// The kinds of field, named by the unit their label shows (as the scanner
// knows them), and the examples said when a text does not read.
const EXAMPLES = {
  volts: 'a voltage such as 12, 3.3 or 3.3 V',
  percent: 'a percentage such as 1, 0.5 or 5 %',
  kilohms: 'kilohms such as 100 or 4.7, or with a unit: 4k7, 100k, 2200Ω, 1M',
  ohms: 'ohms such as 1000, 4k7, 100k or 2.2 kΩ',
  milliwatts: 'milliwatts such as 250, or 0.25 W',
  milliamps: 'milliamps such as 1.5, or with a unit: 1.5 mA, 500uA',
  microamps: 'microamps such as 0.05, or with a unit: 50nA, 0.1uA',
};

// The scanner's instance, made once by start() before any field is read.
let reader = null;

export async function start() {
  const response = await fetch('merantok-fields-web.wasm');
  if (!response.ok) throw new Error('merantok-fields-web.wasm could not be loaded (' + response.status + ')');
  reader = await createFieldReader({wasmBinary: new Uint8Array(await response.arrayBuffer())});
}

// A text in the module's memory for the length of `use(address, bytes)`.
function withText(text, use) {
  const size = reader.lengthBytesUTF8(text) + 1;
  const address = reader._malloc(size);
  try {
    reader.stringToUTF8(text, address, size);
    return use(address, size - 1);
  } finally {
    reader._free(address);
  }
}

// The scanner's reading of `text` as `kind`: {value, spelled}, {infinite}
// or {refusal, message}.
function scan(text, kind, positive, infinite) {
  return JSON.parse(withText(text, (at, bytes) => withText(kind, (unit) =>
    reader.UTF8ToString(reader._merantok_read_field(at, bytes, unit, positive ? 1 : 0, infinite ? 1 : 0)))));
}

// The largest number the program's single-precision results can hold.
const LARGEST = 3.4e38;
const ZERO = 'Must be more than 0 (an answer of 0 ends the program\'s dialogue).';

// Reads a field's text. Returns {ok, text (plain digits in the field's
// unit), spelled (the same with its unit, for the tools), value (a double,
// for comparisons only)} or {ok: false, message}. An empty optional field,
// or "none" where `infinite`, is {ok, empty}.
export function read(kind, raw, {positive = true, optional = false, infinite = false} = {}) {
  const text = raw.trim().normalize('NFC');
  const example = EXAMPLES[kind];
  if (text === '') {
    return optional ? {ok: true, empty: true, text: '', spelled: '', value: NaN}
                    : {ok: false, message: 'Empty: write ' + example + '.'};
  }
  if (!reader) return {ok: false, message: 'The page\'s reader of numbers did not load: reload the page.'};
  const scanned = scan(text, kind, positive, infinite);
  if (scanned.infinite) return {ok: true, empty: true, infinite: true, text: '', spelled: '', value: Infinity};
  switch (scanned.refusal) {
    case undefined:
      break;
    case 'negative':
      return {ok: false, message: positive ? 'Must be more than 0, not negative.' : 'Must not be negative.'};
    case 'zero':
      return {ok: false, message: ZERO};
    case 'too-many-digits':
      return {ok: false, message: '“' + text + '” has more digits than the programs read: write ' + example + '.'};
    default:
      return {ok: false, message: '“' + text + '” is not a number: write ' + example + '.'};
  }
  const value = Number(scanned.value);
  if (!(Math.abs(value) < LARGEST)) return {ok: false, message: '“' + text + '” is too large.'};
  // Digits so small that the program's number is 0.
  if (positive && !(value > 0)) return {ok: false, message: ZERO};
  return {ok: true, text: scanned.value, spelled: scanned.spelled, value: value};
}

// Marks a field and its message: aria-invalid, and the message in an
// element beside it named by aria-describedby.
export function mark(input, message) {
  const id = input.id + '-problem';
  let note = document.getElementById(id);
  if (!note) {
    note = document.createElement('span');
    note.id = id;
    note.className = 'field-problem';
    input.insertAdjacentElement('afterend', note);
    const described = (input.getAttribute('aria-describedby') || '').split(/\s+/).filter(Boolean);
    if (!described.includes(id)) described.push(id);
    input.setAttribute('aria-describedby', described.join(' '));
  }
  note.textContent = message || '';
  note.hidden = !message;
  if (message) {
    input.setAttribute('aria-invalid', 'true');
  } else {
    input.removeAttribute('aria-invalid');
  }
}

// Checks a set of fields: [{id, kind, options, check(value, values) ->
// message, read(text) -> a read result in place of the kind's}], marks
// each, and returns {ok, values (id -> read result), first (the first field
// in trouble)}.
export function checkAll(fields) {
  const values = {};
  let first = null;
  for (const field of fields) {
    const input = document.getElementById(field.id);
    let result = field.read ? field.read(input.value) : read(field.kind, input.value, field.options);
    if (result.ok && field.check && !result.empty) {
      const message = field.check(result.value, values);
      if (message) result = {ok: false, message: message};
    }
    values[field.id] = result;
    mark(input, result.ok ? '' : result.message);
    if (!result.ok && !first) first = input;
  }
  return {ok: first === null, values: values, first: first};
}
