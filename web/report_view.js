// The report as a table inside the worker: every configuration line parsed
// into columns once, then sorted, ranked, paged and plotted from here, so the
// page only ever holds what it shows.
'use strict';

const COLUMNS = [
  {key: 'upper', title: 'UpperR', unit: 'Ω', text: true},
  {key: 'lower', title: 'LowerR', unit: 'Ω', text: true},
  {key: 'vo', title: 'Vo', unit: 'V'},
  {key: 'voload', title: 'Voload', unit: 'V'},
  {key: 'error', title: 'Loaded error', unit: '%'},
  {key: 'id', title: 'Id', unit: 'mA'},
  {key: 'ri', title: 'Ri', unit: 'Ω'},
  {key: 'up', title: 'Spread up', unit: '%'},
  {key: 'down', title: 'Spread down', unit: '%'},
  {key: 'spread', title: 'Worst spread', unit: '%'},
];

const LINE = /^UpperR(\S+) LowerR(\S+) Vo=\s*(\S+)V\s+Voload=\s*(\S+)V\s+Id=\s*(\S+) Ri:\s*(\S+) VoutTollerance \+\s*(\S+)%,\s*(\S+)%/;

class ReportTable {
  // bytes: the report; wanted: the output voltage asked for.
  constructor(bytes, wanted) {
    this.bytes = bytes;
    this.wanted = wanted;
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10) ++lines;
    this.start = new Uint32Array(lines + 1);
    this.end = new Uint32Array(lines + 1);
    const numbers = ['vo', 'voload', 'error', 'abserror', 'id', 'ri', 'up', 'down', 'spread'];
    this.column = {};
    for (const key of numbers) this.column[key] = new Float64Array(lines + 1);
    this.count = 0;
    this.others = 0;  // header, remarks and summary lines
    let from = 0;
    for (let i = 0; i <= bytes.length; ++i) {
      if (i < bytes.length && bytes[i] !== 10) continue;
      let to = i;
      if (to > from && bytes[to - 1] === 13) --to;
      if (to > from) this.addLine(from, to);
      from = i + 1;
    }
    this.orders = {};
  }

  addLine(from, to) {
    const text = this.text(from, to);
    const match = LINE.exec(text);
    if (!match) {
      ++this.others;
      return;
    }
    const row = this.count++;
    this.start[row] = from;
    this.end[row] = to;
    const c = this.column;
    c.vo[row] = Number(match[3]);
    c.voload[row] = Number(match[4]);
    c.id[row] = Number(match[5]);
    c.ri[row] = Number(match[6]);
    c.up[row] = Number(match[7]);
    c.down[row] = Number(match[8]);
    c.error[row] = this.wanted ? (100 * (c.voload[row] - this.wanted)) / this.wanted : NaN;
    c.abserror[row] = Math.abs(c.error[row]);
    c.spread[row] = Math.max(Math.abs(c.up[row]), Math.abs(c.down[row]));
  }

  text(from, to) {
    return bytesToText(this.bytes.subarray(from, to));
  }

  line(row) {
    return this.text(this.start[row], this.end[row]);
  }

  // The two element names of a row.
  names(row) {
    const match = /^UpperR(\S+) LowerR(\S+)/.exec(this.line(row));
    return match ? [match[1], match[2]] : ['', ''];
  }

  // Row numbers sorted by a column; the report's own order for 'report'.
  order(key, descending) {
    const id = key + (descending ? ' down' : ' up');
    if (this.orders[id]) return this.orders[id];
    const rows = new Uint32Array(this.count);
    for (let i = 0; i < rows.length; ++i) rows[i] = i;
    if (key !== 'report') {
      const sign = descending ? -1 : 1;
      let compare;
      if (key === 'upper' || key === 'lower') {
        const names = new Array(this.count);
        const which = key === 'upper' ? 0 : 1;
        for (let i = 0; i < this.count; ++i) names[i] = this.names(i)[which];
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

  // Rows [offset, offset + count) of an order, as cells and the line itself.
  page(key, descending, offset, count) {
    const rows = this.order(key, descending);
    const out = [];
    for (let i = offset; i < Math.min(rows.length, offset + count); ++i) out.push(this.row(rows[i]));
    return out;
  }

  // A row's cells as text: the report's own digits, and the loaded error
  // (against the wanted output) and the worst of the two spreads beside them.
  row(row) {
    const cells = this.cellsOf(this.line(row));
    cells.row = row;
    return cells;
  }

  // Any configuration line's cells; null for another line.
  cellsOf(line) {
    const m = LINE.exec(line);
    if (!m) return null;
    const error = this.wanted ? (100 * (Number(m[4]) - this.wanted)) / this.wanted : NaN;
    const spread = Math.abs(Number(m[7])) >= Math.abs(Number(m[8])) ? m[7] : m[8];
    return {
      line: line,
      cells: [m[1], m[2], m[3], m[4], error === error ? error.toFixed(4) : '', m[5], m[6], m[7], m[8],
              spread],
    };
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
      out.ri[k] = this.column.ri[row];
      out.error[k] = this.column.error[row];
      out.spread[k] = this.column.spread[row];
      out.rows[k] = row;
    }
    return out;
  }
}
