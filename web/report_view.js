// The report as a table inside the worker: every configuration's fields as
// the report tool reads them (its JSON rows), kept in columns, then sorted,
// paged and plotted from here, so the page only ever holds what it shows.
import {CONFIGURATION_MARK} from './report_sink.js';
import {bytesToText} from './text.js';

const NUMBER_FIELDS = ['vo_v', 'voload_v', 'id_ma', 'ri_ohm', 'spread_up_pct', 'spread_down_pct'];

// A configuration as the page shows it: the report tool's fields with the
// loaded error against the output voltage asked for, the worst-case range of
// the loaded output, the larger of the two spreads and each element's
// dissipation at the input voltage, rounded to the design tool's six
// decimals of a watt.
export function describeConfig(fields, design) {
  const row = Object.assign({}, fields);
  const vout = design.vout;
  row.error_pct = vout ? (100 * (fields.voload_v - vout)) / vout : NaN;
  row.range_low_v = (fields.voload_v * (100 + fields.spread_down_pct)) / 100;
  row.range_high_v = (fields.voload_v * (100 + fields.spread_up_pct)) / 100;
  row.spread_pct = Math.max(Math.abs(fields.spread_up_pct), Math.abs(fields.spread_down_pct));
  row.p_upper_w = dissipation(fields.upper, design.vin - fields.vo_v, fields.id_ma / 1000);
  row.p_lower_w = dissipation(fields.lower, fields.vo_v, fields.id_ma / 1000);
  row.parts = partsIn(fields.upper) + partsIn(fields.lower);
  row.spread_exceeds_deviation = row.spread_pct > design.deviation;
  return row;
}

// The program's dissipation of an element, in watts: a single resistor's
// V × I, a parallel pair's V² / R of its smaller member, a series pair's
// I² × R of its larger one.
function dissipation(name, volts, amperes) {
  const pair = /^\((\d+)(\|\||\+)(\d+)\)$/.exec(name);
  let watts = volts * amperes;
  if (pair && pair[2] === '||') watts = (volts * volts) / Math.min(Number(pair[1]), Number(pair[3]));
  if (pair && pair[2] === '+') watts = amperes * amperes * Math.max(Number(pair[1]), Number(pair[3]));
  return Number(watts.toFixed(6));
}

// Resistors in an element's name: a parallel "(a||b)" or series "(a+b)"
// pair names two.
function partsIn(name) {
  return name.startsWith('(') ? 2 : 1;
}

// Collects the report tool's JSON rows as its output arrives, one line at a
// time, so the text of all rows is never held at once.
export class JsonRows {
  constructor(onRow) {
    this.onRow = onRow;
    this.line = [];
  }
  byte(value) {
    if (value !== 10) {
      this.line.push(value);
      return;
    }
    const text = bytesToText(new Uint8Array(this.line));
    this.line = [];
    if (text.length > 0) this.onRow(JSON.parse(text));
  }
}

export class ReportTable {
  // bytes: the report; design: the numbers asked for (vin, vout, deviation);
  // capacity: the configurations expected.
  constructor(bytes, design, capacity) {
    this.bytes = bytes;
    this.design = design;
    this.count = 0;
    this.column = {};
    this.capacity = Math.max(1, capacity);
    for (const key of NUMBER_FIELDS.concat(['error_pct', 'spread_pct'])) {
      this.column[key] = new Float64Array(this.capacity);
    }
    this.upper = [];
    this.lower = [];
    this.orders = {};
    this.starts = null;
  }

  // One row from the report tool, in report order.
  add(fields) {
    if (this.count === this.capacity) this.grow();
    const row = this.count++;
    for (const key of NUMBER_FIELDS) this.column[key][row] = fields[key];
    const described = describeConfig(fields, this.design);
    this.column.error_pct[row] = described.error_pct;
    this.column.spread_pct[row] = described.spread_pct;
    this.upper.push(fields.upper);
    this.lower.push(fields.lower);
  }

  grow() {
    this.capacity *= 2;
    for (const key of Object.keys(this.column)) {
      const wider = new Float64Array(this.capacity);
      wider.set(this.column[key]);
      this.column[key] = wider;
    }
  }

  fields(row) {
    const fields = {upper: this.upper[row], lower: this.lower[row]};
    for (const key of NUMBER_FIELDS) fields[key] = this.column[key][row];
    return fields;
  }

  // Where each configuration line starts in the report: the lines the report
  // tool read as configurations are those starting with the mark, in the
  // same order.
  lineStart(row) {
    if (!this.starts) {
      this.starts = new Float64Array(this.count);
      const mark = CONFIGURATION_MARK;
      let k = 0;
      for (let at = 0; at < this.bytes.length && k < this.count;) {
        let match = true;
        for (let j = 0; j < mark.length && match; ++j) match = this.bytes[at + j] === mark[j];
        if (match) this.starts[k++] = at;
        const end = this.bytes.indexOf(10, at);
        at = end < 0 ? this.bytes.length : end + 1;
      }
    }
    return this.starts[row];
  }

  line(row) {
    const start = this.lineStart(row);
    let end = this.bytes.indexOf(10, start);
    if (end < 0) end = this.bytes.length;
    if (end > start && this.bytes[end - 1] === 13) --end;
    return bytesToText(this.bytes.subarray(start, end));
  }

  // Row numbers sorted by a field; the report's own order for 'report'.
  order(key, descending) {
    const id = key + (descending ? ' down' : ' up');
    if (this.orders[id]) return this.orders[id];
    const rows = new Uint32Array(this.count);
    for (let i = 0; i < rows.length; ++i) rows[i] = i;
    if (key !== 'report') {
      const sign = descending ? -1 : 1;
      let compare;
      if (key === 'upper' || key === 'lower') {
        const names = this[key];
        compare = (a, b) => sign * (names[a] < names[b] ? -1 : names[a] > names[b] ? 1 : 0) || a - b;
      } else {
        const values = this.column[key];
        // NaN sorts last either way.
        compare = (a, b) => {
          const x = values[a], y = values[b];
          if (x !== x || y !== y) return (x !== x) - (y !== y) || a - b;
          return sign * (x - y) || a - b;
        };
      }
      rows.sort(compare);
    } else if (descending) {
      rows.reverse();
    }
    this.orders[id] = rows;
    return rows;
  }

  // Rows [offset, offset + count) of an order.
  page(key, descending, offset, count) {
    const rows = this.order(key, descending);
    const out = [];
    for (let i = offset; i < Math.min(rows.length, offset + count); ++i) out.push(this.row(rows[i]));
    return out;
  }

  // A row as the page shows it, with its line.
  row(row) {
    const shown = describeConfig(this.fields(row), this.design);
    shown.row = row;
    shown.line = this.line(row);
    return shown;
  }

  // At most `limit` points, evenly taken in report order: Ri, loaded error
  // and worst spread with their row numbers.
  points(limit) {
    const step = Math.max(1, Math.ceil(this.count / limit));
    const n = Math.ceil(this.count / step);
    const out = {
      ri: new Float64Array(n), error: new Float64Array(n), spread: new Float64Array(n),
      rows: new Uint32Array(n), total: this.count, step: step,
    };
    for (let k = 0, row = 0; row < this.count; row += step, ++k) {
      out.ri[k] = this.column.ri_ohm[row];
      out.error[k] = this.column.error_pct[row];
      out.spread[k] = this.column.spread_pct[row];
      out.rows[k] = row;
    }
    return out;
  }
}
