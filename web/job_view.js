// The design jobs beside the divider: the divider that sets a regulator's
// output from its reference (feedback), the one that brings an input into
// an ADC's full scale (range) and the string of three whose two taps trip
// two pins (thresholds). Each job has its fields, checked as the
// divider's are, the design tool's arguments made from them, and its answer
// in plain words with a drawing of its circuit made of SVG elements.
import {dissipationText, legLabel, legText, limitText, missText, newValuesSentence, ohmsText, resistor, sentence,
  showWhy, svg} from './answer.js';
import * as fields from './fields.js';
import {$} from './page.js';

const below100 = (v) => (v >= 100 ? 'Must be less than 100 %.' : '');
const notNegative = (v) => (v < 0 ? 'Must not be negative.' : '');

// A plain factor, no unit: the program's number syntax.
function factor(raw) {
  const text = raw.trim();
  if (text === '') return {ok: true, empty: true, text: '', spelled: '', value: NaN};
  const d = fields.decimal(text);
  if (!d) return {ok: false, message: '“' + text + '” is not a number: write a number such as 100.'};
  const plain = fields.plain(d);
  const value = Number(plain);
  if (!(value > 0)) return {ok: false, message: 'Must be more than 0.'};
  return {ok: true, text: plain, spelled: plain, value: value};
}

// A current in µA, or a range MIN..MAX of one whose ends the worst case
// takes; empty is none.
function pinCurrent(raw) {
  const text = raw.trim();
  if (text === '') return {ok: true, empty: true, text: '', value: NaN};
  const ends = text.split('..');
  if (ends.length > 2) {
    return {ok: false, message: '“' + text + '” is not a current: write 0.05, or a range such as -0.1..0.1.'};
  }
  // Either sign: into the pin or out of it. The scanner reads the size.
  const read = ends.map((end) => {
    const minus = /^\s*-/.test(end);
    const size = fields.read('microamps', end.replace(/^\s*[+-]/, ''), {positive: false});
    if (!size.ok || !minus) return size;
    return {ok: true, text: '-' + size.text, spelled: '-' + size.spelled, value: -size.value};
  });
  const bad = read.find((end) => !end.ok);
  if (bad) return bad;
  if (read.length === 2 && read[0].value > read[1].value) {
    return {ok: false, message: 'The range\'s first end is above its second: write the lower one first.'};
  }
  const spelled = read.map((end) => end.spelled).join('..');
  return {ok: true, text: spelled, spelled: spelled, value: read[read.length - 1].value};
}

// The tool's options made from a job's fields, read as checkAll reads them:
// an empty optional field leaves its option out.
function optional(args, option, read) {
  if (!read.empty) args.push(option, read.spelled);
}

// Each job: its fields in the order they are checked, the tool's options
// made from them, and the keys of --by the tool ranks it by.
const JOBS = {
  feedback: {
    fields: [
      {id: 'fb-vref', kind: 'volts'},
      {id: 'fb-vref-tolerance', kind: 'percent', options: {positive: false, optional: true},
        check: (v) => notNegative(v) || below100(v)},
      {id: 'fb-pin-current', read: pinCurrent},
      {id: 'fb-vout', kind: 'volts', check: (v, values) =>
        values['fb-vref'].ok && v <= values['fb-vref'].value ? 'Must be more than the reference voltage.' : ''},
      {id: 'fb-deviation', kind: 'percent', check: below100},
      {id: 'fb-worst', kind: 'percent', options: {optional: true}, check: below100},
      {id: 'fb-ratio', read: factor},
    ],
    args: (v) => {
      const args = ['--vref', v['fb-vref'].spelled];
      optional(args, '--vref-tolerance', v['fb-vref-tolerance']);
      args.push('--reference', $('fb-reference').value);
      optional(args, '--pin-current', v['fb-pin-current']);
      args.push('--vout', v['fb-vout'].spelled, '--deviation', v['fb-deviation'].spelled);
      optional(args, '--worst-within', v['fb-worst']);
      optional(args, '--min-current-ratio', v['fb-ratio']);
      return args;
    },
    keys: ['error', 'worst', 'current', 'parts', 'new'],
  },
  range: {
    fields: [
      {id: 'rg-vin-min', kind: 'volts', options: {positive: false}, check: notNegative},
      {id: 'rg-vin-max', kind: 'volts', check: (v, values) =>
        values['rg-vin-min'].ok && v <= values['rg-vin-min'].value ? 'Must be more than the lowest input.' : ''},
      {id: 'rg-full-scale', kind: 'volts'},
      {id: 'rg-deviation', kind: 'percent', check: below100},
      {id: 'rg-load', kind: 'kilohms', options: {optional: true, infinite: true}},
      {id: 'rg-rimax', kind: 'kilohms', options: {optional: true}},
      {id: 'rg-max-current', kind: 'milliamps', options: {optional: true}},
    ],
    args: (v) => {
      const args = ['--vin', v['rg-vin-min'].spelled + '..' + v['rg-vin-max'].spelled, '--full-scale',
        v['rg-full-scale'].spelled, '--deviation', v['rg-deviation'].spelled];
      optional(args, '--load', v['rg-load']);
      optional(args, '--ri-max', v['rg-rimax']);
      optional(args, '--max-current', v['rg-max-current']);
      return args;
    },
    keys: ['error', 'worst', 'current', 'ri', 'parts', 'new'],
  },
  thresholds: {
    fields: [
      {id: 'th-trip1', kind: 'volts'},
      {id: 'th-pin1', kind: 'volts', check: (v, values) =>
        values['th-trip1'].ok && v >= values['th-trip1'].value ? 'Must be less than pin 1\'s trip point.' : ''},
      {id: 'th-trip2', kind: 'volts'},
      {id: 'th-pin2', kind: 'volts', check: (v, values) => {
        const read = ['th-trip1', 'th-pin1', 'th-trip2'].map((id) => values[id]);
        if (!read.every((field) => field.ok)) return '';
        const [trip1, pin1, trip2] = read.map((field) => field.value);
        if (v >= trip2) return 'Must be less than pin 2\'s trip point.';
        return trip2 / v > trip1 / pin1 ? '' : 'Pin 2\'s trip point over its threshold must be more than pin 1\'s ' +
          '(' + Number((trip1 / pin1).toPrecision(6)) + '): else the middle resistor would be 0 or less.';
      }},
      {id: 'th-deviation', kind: 'percent', check: below100},
      {id: 'th-pin-tolerance', kind: 'percent', options: {positive: false, optional: true},
        check: (v) => notNegative(v) || below100(v)},
      {id: 'th-worst', kind: 'percent', options: {optional: true}, check: below100},
      {id: 'th-max-current', kind: 'milliamps', options: {optional: true}},
    ],
    args: (v) => {
      const args = ['--trip1', v['th-trip1'].spelled, '--trip2', v['th-trip2'].spelled, '--pin1', v['th-pin1'].spelled,
        '--pin2', v['th-pin2'].spelled, '--deviation', v['th-deviation'].spelled];
      optional(args, '--pin-tolerance', v['th-pin-tolerance']);
      optional(args, '--worst-within', v['th-worst']);
      optional(args, '--max-current', v['th-max-current']);
      return args;
    },
    keys: ['error', 'worst', 'current', 'parts', 'new'],
  },
};

// The values on the board: a comma list of resistances, each read as an
// ohms field is; empty is none.
function boardValues(raw) {
  const text = raw.trim();
  if (text === '') return {ok: true, empty: true, text: '', spelled: '', value: NaN};
  const spelled = [];
  for (const item of text.split(',')) {
    if (item.trim() === '') return {ok: false, message: 'A value is missing between two commas: write 10k, 4k7, 100k.'};
    const read = fields.read('ohms', item);
    if (!read.ok) return read;
    spelled.push(read.spelled);
  }
  return {ok: true, text: spelled.join(','), spelled: spelled.join(','), value: spelled.length};
}

const BOARD_FIELD = {id: 'reuse', read: (raw) => {
  const read = boardValues(raw);
  return read.empty && $('ranking').value === 'new'
    ? {ok: false, message: 'Empty: the ranking by values not on the board needs them, such as 10k, 4k7.'} : read;
}};

// The elements' options every job takes alike: the pairs, the parts on hand
// and the values on the board; null when the board's list does not read (it
// is marked, and focused when `focus`).
export function partsArguments(focus) {
  const args = [];
  if ($('paralleling').value === 'y') args.push('--parallel');
  if ($('series-pairs').checked) args.push('--series');
  if ($('stock').checked) args.push('--stock');
  const board = fields.checkAll([BOARD_FIELD]);
  if (!board.ok) {
    if (focus) board.first.focus();
    return null;
  }
  if (!board.values.reuse.empty) args.push('--reuse', board.values.reuse.spelled);
  return args;
}

// The job chosen shows its fields only.
export function showFields(job) {
  for (const group of document.querySelectorAll('.job-fields')) group.hidden = group.dataset.job !== job;
}

// Every field of the jobs, for the handlers that follow the typing.
export const FIELD_IDS = Object.values(JOBS).flatMap((job) => job.fields.map((field) => field.id))
  .concat(['fb-reference', 'stock', 'reuse']);

// The job's design as read from its fields, or null (the fields marked, the
// first focused when `focus`) when one does not read. The ranking chosen
// counts where the job ranks by it; else the job's own, the smallest error.
export function read(job, focus) {
  const checked = fields.checkAll(JOBS[job].fields);
  if (!checked.ok) {
    if (focus) checked.first.focus();
    return null;
  }
  const v = checked.values;
  const args = JOBS[job].args(v);
  const key = $('ranking').value;
  args.push('--by', JOBS[job].keys.includes(key) ? key : 'error', '--top', $('best-count').value);
  const legs = partsArguments(focus);
  if (!legs) return null;
  args.push(...legs);
  const number = (id) => v[id].value;
  return {
    job: job, args: args, answers: JSON.stringify([job, args]),
    vref: job === 'feedback' ? number('fb-vref') : NaN, reference: $('fb-reference').value,
    vout: job === 'feedback' ? number('fb-vout') : NaN,
    vinMin: job === 'range' ? number('rg-vin-min') : NaN, vinMax: job === 'range' ? number('rg-vin-max') : NaN,
    fullScale: job === 'range' ? number('rg-full-scale') : NaN,
    load: job === 'range' && !v['rg-load'].empty ? v['rg-load'].value * 1000 : Infinity,
    trip1: job === 'thresholds' ? number('th-trip1') : NaN, trip2: job === 'thresholds' ? number('th-trip2') : NaN,
    pin1: job === 'thresholds' ? number('th-pin1') : NaN, pin2: job === 'thresholds' ? number('th-pin2') : NaN,
  };
}

const KEY_WORDS = {
  parts: 'the fewest resistors, then the smallest error',
  error: 'the smallest error',
  worst: 'the smallest worst-case error',
  current: 'the lowest current',
  ri: 'the smallest internal resistance Ri',
  new: 'the fewest values not on the board, then the fewest resistors, then the smallest error',
};

export function keyWords(key) {
  return 'Ranked by ' + (KEY_WORDS[key] || key) + '.';
}

const volts = (v) => v.toFixed(5) + ' V';
const signed = (pct) => (pct >= 0 ? '+' : '−') + Math.abs(pct).toFixed(3) + ' %';
const milliamps = (mA) => Number(mA.toPrecision(6)) + ' mA';

function title(row, rank) {
  const h = document.createElement('h3');
  h.textContent = rank + '. Upper ' + legText(row.upper) + ', lower ' + legText(row.lower);
  return h;
}

function dissipation(row, pmax) {
  return sentence('Dissipation: upper ' + dissipationText(row.p_upper_w) + ', lower ' +
    dissipationText(row.p_lower_w) + (pmax === pmax ? ' of ' + limitText(pmax) + ' allowed' : '') + '.');
}

// The regulator at the left with its output and its feedback (or adjust)
// pin, the two resistors from the output to 0 V, the tap to the pin, and
// Vref marked across the resistor it stands across.
function feedbackDrawing(row, design) {
  const bottom = design.reference === 'bottom';
  const pin = bottom ? 'FB' : 'ADJ';
  const parts = [svg('rect', {x: 4, y: 40, width: 70, height: 80, class: 'part'}),
    svg('text', {x: 10, y: 58}, 'regulator'), svg('text', {x: 50, y: 36}, 'OUT'), svg('text', {x: 48, y: 94}, pin),
    svg('line', {x1: 74, y1: 24, x2: 150, y2: 24}), svg('line', {x1: 74, y1: 24, x2: 74, y2: 40}),
    svg('line', {x1: 74, y1: 100, x2: 150, y2: 100}),
    svg('circle', {cx: 150, cy: 24, r: 3, class: 'node'}), svg('circle', {cx: 150, cy: 100, r: 3, class: 'node'}),
    svg('text', {x: 160, y: 14}, 'out ' + row.vout_v.toFixed(3) + ' V')];
  resistor(parts, 150, 24, 100, legLabel(row.upper));
  resistor(parts, 150, 100, 176, legLabel(row.lower));
  // The reference as a bracket beside its resistor.
  const [y0, y1] = bottom ? [104, 172] : [28, 96];
  parts.push(svg('line', {x1: 250, y1: y0, x2: 250, y2: y1}), svg('line', {x1: 244, y1: y0, x2: 256, y2: y0}),
    svg('line', {x1: 244, y1: y1, x2: 256, y2: y1}), svg('text', {x: 258, y: (y0 + y1) / 2 + 4},
      'Vref ' + design.vref + ' V'));
  parts.push(svg('line', {x1: 130, y1: 176, x2: 170, y2: 176}), svg('text', {x: 120, y: 192}, '0 V'));
  const picture = svg('svg', {viewBox: '0 0 340 200', width: 340, height: 200, role: 'img',
    'aria-label': 'Regulator feedback: ' + legText(row.upper) + ' from the output to the ' + pin + ' pin, ' +
      legText(row.lower) + ' from it to 0 V, the reference across the ' + (bottom ? 'lower' : 'upper') + ' one'});
  picture.append(...parts);
  return picture;
}

// The input at the top, the upper and lower resistors, the tap to the ADC
// at the right, and the ADC's input resistance across the lower one.
function rangeDrawing(row, design) {
  const parts = [svg('text', {x: 4, y: 14}, design.vinMin + ' V to ' + design.vinMax + ' V'),
    svg('line', {x1: 40, y1: 20, x2: 40, y2: 24})];
  resistor(parts, 40, 24, 100, legLabel(row.upper));
  parts.push(svg('circle', {cx: 40, cy: 100, r: 3, class: 'node'}), svg('line', {x1: 40, y1: 100, x2: 230, y2: 100}));
  resistor(parts, 40, 100, 176, legLabel(row.lower));
  parts.push(svg('rect', {x: 190, y: 70, width: 110, height: 126, class: 'part'}),
    svg('text', {x: 236, y: 88}, 'ADC'), svg('text', {x: 196, y: 190}, 'full scale ' + design.fullScale + ' V'));
  if (design.load === Infinity) {
    parts.push(svg('text', {x: 236, y: 140}, 'no load'));
  } else {
    resistor(parts, 230, 100, 176, 'input');
    parts.push(svg('text', {x: 242, y: 156}, ohmsText(design.load)));
  }
  parts.push(svg('line', {x1: 30, y1: 176, x2: design.load === Infinity ? 50 : 240, y2: 176}),
    svg('text', {x: 4, y: 192}, '0 V'));
  const picture = svg('svg', {viewBox: '0 0 310 200', width: 310, height: 200, role: 'img',
    'aria-label': 'Input divider: ' + legText(row.upper) + ' above, ' + legText(row.lower) + ' below, ' +
      (design.load === Infinity ? 'no ADC input resistance' : 'the ADC\'s input ' + ohmsText(design.load) +
        ' across the lower one')});
  picture.append(...parts);
  return picture;
}

// The string from the input to 0 V, upper, middle and lower, with its two
// taps to the two pins at the right.
function thresholdsDrawing(row, design) {
  const parts = [svg('text', {x: 4, y: 14}, 'input'), svg('line', {x1: 40, y1: 20, x2: 40, y2: 24})];
  resistor(parts, 40, 24, 88, legLabel(row.upper));
  resistor(parts, 40, 88, 152, legLabel(row.middle));
  resistor(parts, 40, 152, 216, legLabel(row.lower));
  for (const [y, pin, threshold] of [[88, 'pin 1', design.pin1], [152, 'pin 2', design.pin2]]) {
    parts.push(svg('circle', {cx: 40, cy: y, r: 3, class: 'node'}), svg('line', {x1: 40, y1: y, x2: 200, y2: y}),
      svg('rect', {x: 200, y: y - 14, width: 110, height: 28, class: 'part'}),
      svg('text', {x: 206, y: y + 4}, pin + ' at ' + threshold + ' V'));
  }
  parts.push(svg('line', {x1: 30, y1: 216, x2: 50, y2: 216}), svg('text', {x: 4, y: 232}, '0 V'));
  const picture = svg('svg', {viewBox: '0 0 320 240', width: 320, height: 240, role: 'img',
    'aria-label': 'String: ' + legText(row.upper) + ' above, ' + legText(row.middle) + ' in the middle, ' +
      legText(row.lower) + ' below; pin 1 at the upper tap, pin 2 at the lower'});
  picture.append(...parts);
  return picture;
}

// One design in words with its drawing.
function card(row, design) {
  const box = document.createElement('article');
  box.className = 'answer-card';
  // The elements as the design tool names them, for whoever reads the page's
  // answer beside the tool's.
  box.dataset.upper = row.upper;
  box.dataset.lower = row.lower;
  if (row.middle !== undefined) box.dataset.middle = row.middle;
  const words = document.createElement('div');
  words.className = 'answer-words';
  if (design.job === 'feedback') {
    words.append(title(row, row.rank),
      sentence('Output ' + volts(row.vout_v) + ', an error of ' + signed(row.error_pct) + ' against ' +
        design.vout + ' V.'),
      sentence('Worst case with the parts\' tolerance, the reference\'s and the pin current: ' +
        volts(row.worst_low_v) + ' to ' + volts(row.worst_high_v) + '.'),
      sentence('Divider current ' + milliamps(row.current_ma) + '.'),
      dissipation(row, design.pmax));
    box.append(words, feedbackDrawing(row, design));
  } else if (design.job === 'thresholds') {
    const h = document.createElement('h3');
    h.textContent = row.rank + '. Upper ' + legText(row.upper) + ', middle ' + legText(row.middle) + ', lower ' +
      legText(row.lower);
    words.append(h,
      sentence('Pin 1 trips at ' + volts(row.trip1_v) + ', an error of ' + signed(row.error1_pct) + ' against ' +
        design.trip1 + ' V; pin 2 at ' + volts(row.trip2_v) + ', an error of ' + signed(row.error2_pct) + ' against ' +
        design.trip2 + ' V.'),
      sentence('Worst case with the parts\' tolerance and the thresholds\': pin 1 from ' + volts(row.worst1_low_v) +
        ' to ' + volts(row.worst1_high_v) + ', pin 2 from ' + volts(row.worst2_low_v) + ' to ' +
        volts(row.worst2_high_v) + '.'),
      sentence('Current at the higher trip point ' + milliamps(row.current_ma) + '.'));
    box.append(words, thresholdsDrawing(row, design));
  } else {
    words.append(title(row, row.rank),
      sentence('At the highest input (' + design.vinMax + ' V) the output is ' + volts(row.vout_at_max_v) + ', ' +
        row.use_of_full_scale_pct.toFixed(3) + ' % of the ' + design.fullScale + ' V full scale; at the lowest (' +
        design.vinMin + ' V) ' + volts(row.vout_at_min_v) + '.'),
      sentence('Worst case with the parts\' tolerance at the highest input: at most ' +
        volts(row.worst_high_at_max_v) + ', within the full scale.'),
      sentence('Current at the highest input ' + milliamps(row.current_ma) + '; internal resistance Ri ' +
        ohmsText(row.ri_ohm) + ' (what the ADC\'s input sees).'),
      dissipation(row, design.pmax));
    box.append(words, rangeDrawing(row, design));
  }
  const fresh = newValuesSentence(row);
  if (fresh) words.append(fresh);
  return box;
}

// The best designs (at most three) in the answer box.
export function show(box, designs, design) {
  document.body.dataset.answered = 'true';
  box.replaceChildren(...designs.slice(0, 3).map((row) => card(row, design)));
}

// The limits of each job in words, with the unit of a near miss's value and
// what its pass_with says.
const LIMITS = {
  feedback: {
    ratio: ['the current through the reference\'s resistor below the ratio times the pin current', ' A',
      (x) => 'a current ratio of ' + Number(x.toPrecision(6))],
    reference_power: ['the reference resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
    above_window: ['the output above the accuracy\'s window', ' V', (x) => 'an accuracy of ' + percent(x)],
    below_window: ['the output below the accuracy\'s window', ' V', (x) => 'an accuracy of ' + percent(x)],
    worst_above: ['the worst case above its window', ' V', (x) => 'a worst case within ' + percent(x)],
    worst_below: ['the worst case below its window', ' V', (x) => 'a worst case within ' + percent(x)],
    other_power: ['the other resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
  },
  thresholds: {
    trip1_outside: ['trip point 1 outside its window', ' V', (x) => 'an accuracy of ' + percent(x)],
    trip2_outside: ['trip point 2 outside its window', ' V', (x) => 'an accuracy of ' + percent(x)],
    worst1_outside: ['the worst case of trip point 1 outside its window', ' V',
      (x) => 'a worst case within ' + percent(x)],
    worst2_outside: ['the worst case of trip point 2 outside its window', ' V',
      (x) => 'a worst case within ' + percent(x)],
    current_above_max: ['the current at the higher trip point above the most allowed', ' mA',
      (x) => 'a current of at most ' + milliamps(x)],
    upper_power: ['the upper resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
    middle_power: ['the middle resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
    lower_power: ['the lower resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
  },
  range: {
    above_full_scale: ['the worst case at the highest input above full scale', ' V',
      (x) => 'a full scale of ' + Number(x.toPrecision(6)) + ' V'],
    below_use: ['the output at the highest input too far below full scale', ' V',
      (x) => 'below full scale at most ' + percent(x)],
    ri_at_or_above_max: ['Ri at or above its maximum', ' Ω', (x) => 'Ri max above ' + ohmsText(x)],
    current_above_max: ['the current at the highest input above the most allowed', ' mA',
      (x) => 'a current of at most ' + milliamps(x)],
    upper_power: ['the upper resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
    lower_power: ['the lower resistor\'s dissipation at or above P', ' W', (x) => 'P above ' + limitText(x)],
  },
};

function percent(fraction) {
  return Number((fraction * 100).toPrecision(6)) + ' %';
}

// Why nothing passed, from the design tool's diagnosis: how many designs
// each limit turned away, and the nearest misses with what would take them.
export function diagnosis(box, job, found) {
  const limits = LIMITS[job];
  const misses = (found.near_misses || []).map((miss) => {
    const [words, unit, passWith] = limits[miss.limit] || [miss.limit, '', (x) => String(x)];
    return missText(miss) + words + ', ' + Number(miss.value.toPrecision(6)) + unit + ' against ' +
      Number(miss.threshold.toPrecision(6)) + unit + '; it passes with ' + passWith(miss.pass_with) + '.';
  });
  showWhy(box, 'No design passes every limit.', 'Designs',
    Object.entries(found.rejected || {}).map(([limit, n]) => [(limits[limit] || [limit])[0], n]), misses);
}
