// The page's number fields, checked before anything runs: the program's
// number syntax (optional sign, digits with an optional ".", an optional
// exponent) with the units a user writes beside it (3.3 V, 4k7, 100k, 2200Ω,
// 1 %). A field's value becomes plain decimal digits in the field's own unit,
// so the programs read exactly the number typed.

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

// Ohm multipliers; "4k7" puts the letter where the point is.
const OHM_SCALE = {R: 0, r: 0, k: 3, K: 3, M: 6, G: 9, m: -3};
const OHM_WORDS = /\s*(Ω|ohms?|Ohms?)$/;

// Ohms from text, as a decimal; null when it is not one.
function ohms(text) {
  let rest = text.replace(OHM_WORDS, '');
  const inner = /^([+-]?\d+)([RrkKMGm])(\d+)$/.exec(rest);
  if (inner) {
    const d = decimal(inner[1] + '.' + inner[3]);
    d.exp += OHM_SCALE[inner[2]];
    return d;
  }
  let scale = 0;
  const suffix = /\s*([RrkKMGm])$/.exec(rest);
  if (suffix) {
    scale = OHM_SCALE[suffix[1]];
    rest = rest.slice(0, suffix.index);
  }
  const d = decimal(rest);
  if (!d) return null;
  d.exp += scale;
  return d;
}

// The kinds of field: how their text reads, the field's own unit, and what
// is said when it does not read.
const KINDS = {
  volts: {
    read: (text) => {
      const m = /^(.*?)\s*(m?)[Vv]$/.exec(text);
      if (!m) return decimal(text);
      const d = decimal(m[1]);
      if (d && m[2]) d.exp -= 3;
      return d;
    },
    example: 'a voltage such as 12, 3.3 or 3.3 V',
  },
  percent: {
    read: (text) => decimal(text.replace(/\s*%$/, '')),
    example: 'a percentage such as 1, 0.5 or 5 %',
  },
  // Kilohms: a bare number is kΩ, the console's unit; with a unit it is
  // what the unit says.
  kilohms: {
    read: (text) => {
      const bare = decimal(text);
      if (bare) return bare;
      const d = ohms(text);
      if (d) d.exp -= 3;
      return d;
    },
    example: 'kilohms such as 100 or 4.7, or with a unit: 4k7, 100k, 2200Ω, 1M',
  },
  ohms: {
    read: ohms,
    example: 'ohms such as 1000, 4k7, 100k or 2.2 kΩ',
  },
  milliwatts: {
    read: (text) => {
      const m = /^(.*?)\s*(m?)W$/.exec(text);
      if (!m) return decimal(text);
      const d = decimal(m[1]);
      if (d && !m[2]) d.exp += 3;
      return d;
    },
    example: 'milliwatts such as 250, or 0.25 W',
  },
  milliamps: {
    read: (text) => decimal(text.replace(/\s*mA$/, '')),
    example: 'milliamps such as 1.5 or 1.5 mA',
  },
  microamps: {
    read: (text) => decimal(text.replace(/\s*[µu]A$/, '')),
    example: 'microamps such as 0.05 or 0.05 µA',
  },
  // A plain factor: no unit.
  factor: {
    read: decimal,
    example: 'a number such as 100',
  },
};

// The largest number the program's single-precision results can hold.
const LARGEST = 3.4e38;

// Reads a field's text. Returns {ok, text (plain digits in the field's
// unit), value (a double, for comparisons only)} or {ok: false, message}.
export function read(kind, raw, {positive = true, optional = false} = {}) {
  const text = raw.trim().normalize('NFC');
  const quantity = KINDS[kind];
  if (text === '') {
    return optional ? {ok: true, empty: true, text: '', value: NaN}
                    : {ok: false, message: 'Empty: write ' + quantity.example + '.'};
  }
  const d = quantity.read(text);
  if (!d) return {ok: false, message: '“' + text + '” is not a number: write ' + quantity.example + '.'};
  const canonical = plain(d);
  const value = Number(canonical);
  if (!(Math.abs(value) < LARGEST)) return {ok: false, message: '“' + text + '” is too large.'};
  if (positive && !(value > 0)) {
    return {ok: false, message: value === 0 ? 'Must be more than 0 (an answer of 0 ends the program\'s dialogue).'
                                           : 'Must be more than 0, not negative.'};
  }
  return {ok: true, text: canonical, value: value};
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

// A field's plain digits times a power of ten, as plain digits: kilohms
// to ohms without rounding.
export function scaled(text, power) {
  const d = decimal(text);
  d.exp += power;
  return plain(d);
}
