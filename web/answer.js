// The answer first: the best dividers in plain words, each with a small
// drawing of the divider made of SVG elements, and a warning where the
// parts' tolerance can move the output further than the accuracy asked.

const SVG = 'http://www.w3.org/2000/svg';

// Ohms in engineering form: 4700 -> "4.7 kΩ", 1e9 -> "1 GΩ".
export function ohmsText(ohms) {
  const value = Number(ohms);
  if (!isFinite(value)) return String(ohms);
  const [scale, unit] = value >= 1e9 ? [1e9, ' GΩ'] : value >= 1e6 ? [1e6, ' MΩ'] : value >= 1e3 ? [1e3, ' kΩ']
    : [1, ' Ω'];
  return String(Number((value / scale).toPrecision(6))) + unit;
}

// An element's name in words: a single, a parallel pair "(a||b)" or a
// series pair "(a+b)".
export function legText(name) {
  const pair = /^\((\d+)(\|\||\+)(\d+)\)$/.exec(name);
  if (!pair) return ohmsText(name);
  return ohmsText(pair[1]) + ' and ' + ohmsText(pair[3]) + (pair[2] === '||' ? ' in parallel' : ' in series');
}

// An element's name for the drawing: a pair as "a ∥ b" or "a + b".
export function legLabel(name) {
  const pair = /^\((\d+)(\|\||\+)(\d+)\)$/.exec(name);
  if (!pair) return ohmsText(name);
  return ohmsText(pair[1]) + (pair[2] === '||' ? ' ∥ ' : ' + ') + ohmsText(pair[3]);
}

// A dissipation as the design tool's table prints it (watts with six
// decimals), in milliwatts below a watt: 0.010575 -> "10.575 mW", the same
// digits.
export function dissipationText(w) {
  return w < 1 ? (w * 1000).toFixed(3) + ' mW' : w.toFixed(6) + ' W';
}

// A power limit: 0.25 -> "250 mW".
export function limitText(w) {
  return w < 1 ? Number((w * 1000).toPrecision(9)) + ' mW' : Number(w.toPrecision(9)) + ' W';
}

// What Ri is, where it is first named.
export const RI_WORDS = 'upper ∥ lower: the source resistance the next stage sees';

export function svg(name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  if (text !== undefined) element.textContent = text;
  return element;
}

// A resistor drawn as a box between two wire ends at x, from y0 to y1.
export function resistor(parts, x, y0, y1, label) {
  const mid = (y0 + y1) / 2;
  parts.push(svg('line', {x1: x, y1: y0, x2: x, y2: mid - 18}));
  parts.push(svg('rect', {x: x - 7, y: mid - 18, width: 14, height: 36, class: 'part'}));
  parts.push(svg('line', {x1: x, y1: mid + 18, x2: x, y2: y1}));
  parts.push(svg('text', {x: x + 12, y: mid + 4}, label));
}

// Vin at the top, the upper and lower elements, the load beside the lower
// (none drawn without one).
function drawing(row, design) {
  const parts = [];
  parts.push(svg('text', {x: 4, y: 14}, design.vin + ' V'));
  parts.push(svg('line', {x1: 40, y1: 20, x2: 40, y2: 24}));
  resistor(parts, 40, 24, 100, legLabel(row.upper));
  parts.push(svg('circle', {cx: 40, cy: 100, r: 3, class: 'node'}));
  parts.push(svg('line', {x1: 40, y1: 100, x2: 210, y2: 100}));
  parts.push(svg('text', {x: 150, y: 94}, 'out ' + row.voload_v.toFixed(3) + ' V'));
  resistor(parts, 40, 100, 176, legLabel(row.lower));
  if (design.noLoad) {
    parts.push(svg('circle', {cx: 210, cy: 100, r: 3, class: 'node'}));
    parts.push(svg('text', {x: 180, y: 120}, 'no load'));
  } else {
    resistor(parts, 210, 100, 176, 'load');
    parts.push(svg('text', {x: 222, y: 156}, ohmsText(design.load)));
  }
  parts.push(svg('line', {x1: 30, y1: 176, x2: design.noLoad ? 50 : 220, y2: 176}));
  parts.push(svg('text', {x: 4, y: 192}, '0 V'));
  const picture = svg('svg', {viewBox: '0 0 300 200', width: 300, height: 200, role: 'img',
    'aria-label': 'Divider: ' + legText(row.upper) + ' above, ' + legText(row.lower) + ' below, ' +
      (design.noLoad ? 'no load' : 'load ' + ohmsText(design.load))});
  picture.append(...parts);
  return picture;
}

export function sentence(text) {
  const p = document.createElement('p');
  p.textContent = text;
  return p;
}

// What an answer says of its values new to the board, where the board's
// values were given; null else.
export function newValuesSentence(row) {
  if (!Array.isArray(row.new_values)) return null;
  const said = sentence(row.new_values.length === 0 ? 'Nothing new: every value is on the board already.'
    : 'New to the board: ' + row.new_values.map(ohmsText).join(', ') + '.');
  said.className = 'new-values';
  return said;
}

// One divider in words. design: vin, vout, deviation (%), load (Ω) or
// noLoad, pmax (W).
function card(row, rank, design) {
  const box = document.createElement('article');
  box.className = 'answer-card';
  const title = document.createElement('h3');
  title.textContent = rank + '. Upper ' + legText(row.upper) + ', lower ' + legText(row.lower);
  const error = row.error_pct === row.error_pct ? (row.error_pct >= 0 ? '+' : '−') +
    Math.abs(row.error_pct).toFixed(3) + ' %' : 'not known';
  const limit = design.pmax === design.pmax ? ' of ' + limitText(design.pmax) + ' allowed' : '';
  const words = document.createElement('div');
  words.className = 'answer-words';
  words.append(
    title,
    sentence(design.noLoad
      ? 'Output ' + row.voload_v.toFixed(5) + ' V with no load, an error of ' + error + ' against ' + design.vout + ' V.'
      : 'Output under load ' + row.voload_v.toFixed(5) + ' V, an error of ' + error + ' against ' +
        design.vout + ' V; without the load ' + row.vo_v.toFixed(5) + ' V.'),
    sentence('Worst case with the parts\' tolerance: ' + row.range_low_v.toFixed(5) + ' V to ' +
      row.range_high_v.toFixed(5) + ' V.'),
    sentence('Current ' + Number(row.id_ma.toPrecision(6)) + ' mA; internal resistance Ri ' +
      ohmsText(row.ri_ohm) + ' (' + RI_WORDS + ').'),
    sentence('Dissipation, in the resistor that takes the most: upper ' + dissipationText(row.p_upper_w) +
      ', lower ' + dissipationText(row.p_lower_w) + limit + '.'));
  if (row.spread_exceeds_deviation) {
    const warning = sentence('Warning: the parts\' tolerance can move the output by up to ' +
      row.spread_pct.toFixed(3) + ' %, more than the ' + design.deviation + ' % asked. Choose parts with a ' +
      'smaller tolerance, or check the range above is good enough.');
    warning.className = 'warning';
    words.append(warning);
  }
  const fresh = newValuesSentence(row);
  if (fresh) words.append(fresh);
  box.append(words, drawing(row, design));
  return box;
}

// What the ranking puts first, in words, from the ranking's arguments (as
// the report tool takes them, its Ri filters included).
export function keyWords(args) {
  const given = (option) => args[args.indexOf(option) + 1];
  // The number of an option's value, which carries its unit ("2%", "1000R").
  const value = (option) => String(parseFloat(given(option)));
  const key = given('--by');
  const words = {
    parts: 'the fewest resistors among the dividers that pass every limit, then the smallest error',
    error: 'the smallest error of the output against the output asked',
    worst: 'the smallest worst-case error, the output moved by the parts\' tolerance',
    current: 'the lowest divider current',
    ri: 'the internal resistance Ri nearest ' + ohmsText(value('--ri')),
    new: 'the fewest values not on the board, then the fewest resistors, then the smallest error',
  }[key] || key;
  const only = [];
  if (args.includes('--singles')) only.push('single resistors only');
  if (args.includes('--max-spread')) only.push('a spread of at most ' + value('--max-spread') + ' %');
  if (args.includes('--max-current')) only.push('a current of at most ' + value('--max-current') + ' mA');
  if (args.includes('--ri-min')) only.push('Ri above ' + ohmsText(value('--ri-min')));
  if (args.includes('--ri-max')) only.push('Ri below ' + ohmsText(value('--ri-max')));
  return 'Ranked by ' + words + (only.length > 0 ? '; ' + only.join(', ') : '') + '.';
}

// The best rows (at most three) in the answer box, or what to say instead.
export function show(box, rows, design, emptyText) {
  // From the first answer on, a narrow screen puts the answer first.
  document.body.dataset.answered = 'true';
  if (rows.length === 0) {
    box.replaceChildren(sentence(emptyText));
    return;
  }
  box.replaceChildren(...rows.slice(0, 3).map((row, i) => card(row, i + 1, design)));
}

const LIMITS = {
  above_unloaded: 'the output without load above the window',
  below_loaded: 'the output under load below the window',
  lower_power: 'the lower element\'s dissipation at or above P',
  upper_power: 'the upper element\'s dissipation at or above P',
  ri_at_or_below_min: 'Ri (upper ∥ lower) at or below the minimum',
  ri_at_or_above_max: 'Ri (upper ∥ lower) at or above the maximum',
};
const UNITS = {V: ' V', W: ' W', ohm: ' Ω'};

// Why nothing passed, in the answer box: the first words, how many each
// limit turned away ([limit's words, count], the most first) and the
// nearest misses, each in words. counted names what was turned away.
export function showWhy(box, first, counted, rejections, misses) {
  const parts = [sentence(first)];
  const counts = rejections.filter(([, n]) => n > 0).sort((a, b) => b[1] - a[1]);
  const list = (texts, className) => {
    const shown = document.createElement('ul');
    if (className) shown.className = className;
    for (const text of texts) {
      const item = document.createElement('li');
      item.textContent = text;
      shown.append(item);
    }
    return shown;
  };
  if (counts.length > 0) {
    parts.push(sentence(counted + ' turned away, by the first limit each failed:'),
      list(counts.map(([words, n]) => n.toLocaleString('en') + ' turned away by ' + words)));
  }
  if (misses.length > 0) {
    parts.push(sentence('Nearest misses, each failing one limit only:'), list(misses, 'near-misses'));
  }
  box.replaceChildren(...parts);
}

// A near miss's elements in words (a string's middle one too), as its line
// begins.
export function missText(miss) {
  return 'Upper ' + legText(miss.upper) + (miss.middle === undefined ? '' : ', middle ' + legText(miss.middle)) +
    ', lower ' + legText(miss.lower) + ': only ';
}

// Why no divider passed, from the design tool's diagnosis.
export function diagnosis(box, found) {
  const misses = (found.near_misses || []).map((miss) => missText(miss) + (LIMITS[miss.limit] || miss.limit) + ', ' +
    Number(miss.value.toPrecision(6)) + (UNITS[miss.unit] || '') + ' against ' +
    Number(miss.threshold.toPrecision(6)) + (UNITS[miss.unit] || '') + ' (' +
    Number(miss.excess_pct.toPrecision(3)) + ' % beyond).');
  showWhy(box, 'No divider passes every limit.', 'Combinations',
    Object.entries(found.rejected || {}).map(([limit, n]) => [LIMITS[limit] || limit, n]), misses);
}
