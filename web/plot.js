// The configurations on a plain canvas: internal resistance (log scale)
// across, loaded-output error up, worst-case spread as colour. The canvas is
// drawn at the device's pixel ratio in the size it is shown, so text stays
// readable on a phone. A chart library would add more code than this whole
// file for one scatter plot.

const MARGIN = {left: 80, right: 16, top: 16, bottom: 48};

// Dark blue to yellow, readable on white.
function colour(t) {
  const stops = [[48, 18, 120], [33, 110, 170], [40, 170, 120], [200, 200, 40], [240, 140, 20]];
  const x = Math.min(0.9999, Math.max(0, t)) * (stops.length - 1);
  const i = Math.floor(x), f = x - i;
  const mix = (k) => Math.round(stops[i][k] + f * (stops[i + 1][k] - stops[i][k]));
  return 'rgb(' + mix(0) + ',' + mix(1) + ',' + mix(2) + ')';
}

function range(values) {
  let low = Infinity, high = -Infinity;
  for (const v of values) {
    if (v === v && isFinite(v)) {
      if (v < low) low = v;
      if (v > high) high = v;
    }
  }
  if (low > high) return [0, 1];
  if (low === high) return [low - 1, high + 1];
  return [low, high];
}

// The canvas's shown size in CSS pixels, its backing store at the device's
// pixel ratio.
function fit(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(200, Math.round(canvas.clientWidth || 900));
  const height = Math.round(Math.min(520, Math.max(260, width * 0.6)));
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    canvas.style.height = height + 'px';
  }
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  return {g: g, width: width, height: height};
}

// The scales of a set of points on a canvas, in CSS pixels.
function frame(canvas, points) {
  const ri = Array.from(points.ri, (v) => (v > 0 ? Math.log10(v) : NaN));
  const [x0, x1] = range(ri);
  const [y0, y1] = range(points.error);
  const [s0, s1] = range(points.spread);
  const width = canvas.clientWidth || canvas.width;
  const height = canvas.clientHeight || canvas.height;
  const w = width - MARGIN.left - MARGIN.right;
  const h = height - MARGIN.top - MARGIN.bottom;
  return {
    ri: ri, x0: x0, x1: x1, y0: y0, y1: y1, s0: s0, s1: s1, width: width, height: height,
    x: (v) => MARGIN.left + ((v - x0) / (x1 - x0)) * w,
    y: (v) => MARGIN.top + h - ((v - y0) / (y1 - y0)) * h,
    t: (v) => (v - s0) / (s1 - s0),
  };
}

// A round step for about `count` ticks over `span`: 1, 2 or 5 times a
// power of ten.
function roundStep(span, count) {
  const rough = span / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].find((k) => k * power >= rough) * power;
  return step;
}

// The values of round ticks from low to high, and the decimals they need.
export function roundTicks(low, high, count) {
  const step = roundStep(high - low, count);
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const ticks = [];
  for (let k = Math.ceil(low / step - 1e-9); k * step <= high + step * 1e-9; ++k) {
    ticks.push(Number((k * step).toFixed(decimals)));
  }
  return {ticks: ticks, decimals: decimals};
}

// Ohms on an axis: 470, 4.7k, 1M, 1G.
function tickOhms(value) {
  const [scale, unit] = value >= 1e9 ? [1e9, 'G'] : value >= 1e6 ? [1e6, 'M'] : value >= 1e3 ? [1e3, 'k'] : [1, ''];
  return String(Number((value / scale).toPrecision(4))) + unit;
}

// The Ri axis's ticks (log10 positions and labels): the decades, with 2 and
// 5 between them over a few decades, or round values within one.
export function riTicks(x0, x1) {
  const out = [];
  if (x1 - x0 >= 1) {
    const between = x1 - x0 <= 3 ? [1, 2, 5] : [1];
    for (let d = Math.floor(x0); d <= Math.ceil(x1); ++d) {
      for (const k of between) {
        const at = d + Math.log10(k);
        if (at >= x0 - 1e-9 && at <= x1 + 1e-9) out.push({at: at, label: tickOhms(k * 10 ** d)});
      }
    }
    return out;
  }
  const {ticks} = roundTicks(10 ** x0, 10 ** x1, 4);
  for (const value of ticks) if (value > 0) out.push({at: Math.log10(value), label: tickOhms(value)});
  return out;
}

function axes(g, f) {
  const canvas = {width: f.width, height: f.height};
  g.strokeStyle = '#8a93a3';
  g.fillStyle = '#1d2330';
  g.font = '13px system-ui, sans-serif';
  g.beginPath();
  g.moveTo(MARGIN.left, MARGIN.top);
  g.lineTo(MARGIN.left, canvas.height - MARGIN.bottom);
  g.lineTo(canvas.width - MARGIN.right, canvas.height - MARGIN.bottom);
  g.stroke();
  g.textAlign = 'center';
  for (const tick of riTicks(f.x0, f.x1)) g.fillText(tick.label, f.x(tick.at), canvas.height - MARGIN.bottom + 16);
  g.fillText('internal resistance Ri [Ω]', (MARGIN.left + canvas.width - MARGIN.right) / 2,
             canvas.height - 12);
  g.textAlign = 'right';
  const {ticks, decimals} = roundTicks(f.y0, f.y1, 4);
  for (const v of ticks) g.fillText(v.toFixed(decimals), MARGIN.left - 6, f.y(v) + 4);
  g.save();
  g.translate(12, (MARGIN.top + canvas.height - MARGIN.bottom) / 2);
  g.rotate(-Math.PI / 2);
  g.textAlign = 'center';
  g.fillText('loaded-output error [%]', 0, 0);
  g.restore();
}

// The ticks the axes of a plot of these points show: Ri's labels across,
// the errors' values up.
export function axisTicks(canvas, points) {
  const f = frame(canvas, points);
  return {ri: riTicks(f.x0, f.x1).map((tick) => tick.label), error: roundTicks(f.y0, f.y1, 4).ticks};
}

function legend(box, f) {
  const strip = document.createElement('canvas');
  strip.width = 192;
  strip.height = 12;
  const g = strip.getContext('2d');
  for (let x = 0; x < strip.width; ++x) {
    g.fillStyle = colour(x / (strip.width - 1));
    g.fillRect(x, 0, 1, strip.height);
  }
  const low = document.createElement('span');
  low.textContent = 'spread ' + f.s0.toPrecision(3) + ' %';
  const high = document.createElement('span');
  high.textContent = f.s1.toPrecision(3) + ' %';
  box.replaceChildren(low, strip, high);
}

// Draws the points, and a ring around the selected one (cursor, -1 for none).
export function draw(canvas, points, legendBox, cursor) {
  const {g, width, height} = fit(canvas);
  g.clearRect(0, 0, width, height);
  legendBox.replaceChildren();
  if (!points || points.rows.length === 0) {
    g.fillStyle = '#5a6273';
    g.font = '14px system-ui, sans-serif';
    g.fillText('No configurations to plot yet.', MARGIN.left, MARGIN.top + 20);
    return;
  }
  const f = frame(canvas, points);
  axes(g, f);
  for (let k = 0; k < points.rows.length; ++k) {
    const x = f.x(f.ri[k]), y = f.y(points.error[k]);
    if (!(x === x && y === y)) continue;
    g.fillStyle = colour(f.t(points.spread[k]));
    g.fillRect(x - 2, y - 2, 4, 4);
  }
  legend(legendBox, f);
  if (cursor >= 0) mark(g, f, points, cursor);
}

// The index of the dot nearest the pointer within `reach` CSS pixels;
// null if none.
export function nearest(canvas, points, event, reach) {
  const box = canvas.getBoundingClientRect();
  const px = event.clientX - box.left;
  const py = event.clientY - box.top;
  const f = frame(canvas, points);
  let best = null, bestDistance = reach * reach;
  for (let k = 0; k < points.rows.length; ++k) {
    const dx = f.x(f.ri[k]) - px, dy = f.y(points.error[k]) - py;
    const d = dx * dx + dy * dy;
    if (d <= bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

// The dot nearest on screen to dot k in a direction ([dx, dy], y down):
// among the dots on that side, within 45 degrees of it, the closest;
// null when there is none.
export function neighbour(canvas, points, k, direction) {
  const f = frame(canvas, points);
  const x0 = f.x(f.ri[k]), y0 = f.y(points.error[k]);
  let best = null, bestDistance = Infinity;
  for (let j = 0; j < points.rows.length; ++j) {
    const dx = f.x(f.ri[j]) - x0, dy = f.y(points.error[j]) - y0;
    const along = dx * direction[0] + dy * direction[1];
    const across = Math.abs(dx * direction[1] - dy * direction[0]);
    if (!(along > 0) || across > along) continue;
    const d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = j;
    }
  }
  return best;
}

// The leftmost dot, where the keys start.
export function first(canvas, points) {
  const f = frame(canvas, points);
  let best = null;
  for (let k = 0; k < points.rows.length; ++k) {
    if (f.ri[k] === f.ri[k] && (best === null || f.ri[k] < f.ri[best])) best = k;
  }
  return best;
}

// Where every dot is drawn, in the page's coordinates: [x0, y0, x1, ...].
export function pixels(canvas, points) {
  const box = canvas.getBoundingClientRect();
  const f = frame(canvas, points);
  const out = new Float64Array(2 * points.rows.length);
  for (let k = 0; k < points.rows.length; ++k) {
    out[2 * k] = box.left + f.x(f.ri[k]);
    out[2 * k + 1] = box.top + f.y(points.error[k]);
  }
  return out;
}

// Where the k-th dot is drawn, in the page's coordinates.
export function pixel(canvas, points, k) {
  const box = canvas.getBoundingClientRect();
  const f = frame(canvas, points);
  return {x: box.left + f.x(f.ri[k]), y: box.top + f.y(points.error[k])};
}

// A ring around the k-th dot.
function mark(g, f, points, k) {
  g.strokeStyle = '#a4161a';
  g.lineWidth = 2;
  g.beginPath();
  g.arc(f.x(f.ri[k]), f.y(points.error[k]), 7, 0, 2 * Math.PI);
  g.stroke();
  g.lineWidth = 1;
}
