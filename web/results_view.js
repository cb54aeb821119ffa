// The results: the answer and best list with their rankings and filters, the
// table and plot made on request, and the tabs between the views.
import * as answerView from './answer.js';
import * as fields from './fields.js';
import {$, changed, setBusy} from './page.js';
import {state} from './page_state.js';
import * as plot from './plot.js';
import {ask} from './run_view.js';
import * as savedState from './saved_state.js';
import {REPLY, REQUEST} from './worker_messages.js';

// ---- the answer and the best list ------------------------------------------

const COLUMNS = [
  ['UpperR [Ω]', 'upper', (r) => r.upper],
  ['LowerR [Ω]', 'lower', (r) => r.lower],
  ['Vo [V]', 'vo_v', (r) => r.vo_v.toFixed(5)],
  ['Voload [V]', 'voload_v', (r) => r.voload_v.toFixed(5)],
  ['Loaded error [%]', 'error_pct', (r) => (r.error_pct === r.error_pct ? r.error_pct.toFixed(4) : '')],
  ['Id [mA]', 'id_ma', (r) => String(r.id_ma)],
  ['Ri [Ω]', 'ri_ohm', (r) => r.ri_ohm.toFixed(3), 'Internal resistance, ' + answerView.RI_WORDS],
  ['Spread up [%]', 'spread_up_pct', (r) => r.spread_up_pct.toFixed(3)],
  ['Spread down [%]', 'spread_down_pct', (r) => r.spread_down_pct.toFixed(3)],
  ['Worst spread [%]', 'spread_pct', (r) => r.spread_pct.toFixed(3)],
];
let activeTab = 'console';

export function fillTable(table, rows, sortable) {
  const head = document.createElement('tr');
  COLUMNS.forEach(([title, key, , explained], i) => {
    const th = document.createElement('th');
    th.scope = 'col';
    if (explained) th.title = explained;
    if (sortable) {
      const button = document.createElement('button');
      button.type = 'button';
      const order = state.tableState;
      const mark = order.key === key ? (order.descending ? ' ▼' : ' ▲') : '';
      button.textContent = title + mark;
      if (order.key === key) th.setAttribute('aria-sort', order.descending ? 'descending' : 'ascending');
      button.addEventListener('click', () => {
        order.descending = order.key === key ? !order.descending : false;
        order.key = key;
        order.offset = 0;
        refreshTable().then(() => table.rows[0].cells[i].firstChild.focus());
      });
      th.append(button);
    } else {
      th.textContent = title;
    }
    head.append(th);
  });
  const body = rows.map((row) => {
    const tr = document.createElement('tr');
    COLUMNS.forEach(([, , cell], i) => {
      const td = document.createElement('td');
      td.textContent = cell(row);
      if (i < 2) td.className = 'name';
      tr.append(td);
    });
    tr.title = row.line;
    return tr;
  });
  table.replaceChildren(head, ...body);
}

// Ri above and below are the report tool's Ri filters, each end excluded as
// the design's own window excludes its ends; a filter that leaves the window
// nothing is marked.
const designOhms = (id) => {
  const read = fields.read('kilohms', $(id).value);
  return read.ok ? read.value * 1000 : NaN;
};
const FILTER_FIELDS = [
  {id: 'best-ri', kind: 'ohms', options: {optional: true}},
  {id: 'best-spread', kind: 'percent', options: {optional: true}},
  {id: 'best-current', kind: 'milliamps', options: {optional: true}},
  {id: 'best-ri-min', kind: 'ohms', options: {optional: true, positive: false}, check: (v) =>
    (v >= designOhms('rimax') ? 'Must be below the design\'s Ri max of ' + answerView.ohmsText(designOhms('rimax')) +
      ': no divider of the design could pass.' : '')},
  {id: 'best-ri-max', kind: 'ohms', options: {optional: true}, check: (v, values) =>
    values['best-ri-min'].ok && v <= values['best-ri-min'].value ? 'Must be more than Ri above.'
      : v <= designOhms('rimin') ? 'Must be above the design\'s Ri min of ' + answerView.ohmsText(designOhms('rimin')) +
        ': no divider of the design could pass.' : ''},
];

// The ranking and filters chosen; null when a filter does not read (it is
// marked, and shown unless `quiet`). `ranking`: the arguments both tools
// take alike; `report`: the report tool's, with its Ri filters (--ri-min,
// --ri-max); `ri`: those filters' readings ({above, below}, null where
// empty), which the design tool, whose --ri-min and --ri-max are its own
// window, gets as that window narrowed.
export function rankingChoice(quiet) {
  const checked = fields.checkAll(FILTER_FIELDS);
  if (!checked.ok) {
    if (!quiet) $('filters').open = true;
    return null;
  }
  const v = checked.values;
  const args = ['--by', $('ranking').value, '--top', $('best-count').value];
  if ($('ranking').value === 'ri') args.push('--ri', v['best-ri'].empty ? '1000R' : v['best-ri'].spelled);
  if ($('best-singles').checked) args.push('--singles');
  for (const [id, option] of [['best-spread', '--max-spread'], ['best-current', '--max-current']]) {
    if (!v[id].empty) args.push(option, v[id].spelled);
  }
  const ri = {above: v['best-ri-min'].empty ? null : v['best-ri-min'],
    below: v['best-ri-max'].empty ? null : v['best-ri-max']};
  const report = args.slice();
  if (ri.above) report.push('--ri-min', ri.above.spelled);
  if (ri.below) report.push('--ri-max', ri.below.spelled);
  return {ranking: args, report: report, ri: ri};
}

// The ranking of the program's report by the report tool, for a site
// without the design tool (which otherwise ranks, the report or not).
export async function refreshBest() {
  if (!state.runState.rows || !state.lastDesign) return;
  const choice = rankingChoice();
  if (!choice) return;
  const args = choice.report;
  const reply = await state.worker.ask({type: REQUEST.best, args: args});
  $('best-messages').textContent = reply.errors || reply.text || '';
  const rows = reply.rows || [];
  fillTable($('best-table'), rows, false);
  $('answer-key').textContent = answerView.keyWords(args);
  answerView.show($('answer'), rows, state.lastDesign,
    'No configuration passes the filters chosen: widen them under “Rankings and filters”.');
}

function rankingChanged() {
  savedState.save();
  if (state.hasDesignTool) changed('ranking');
  else refreshBest();
}
for (const id of ['ranking', 'best-count', 'best-singles']) $(id).addEventListener('change', rankingChanged);
$('best-form').addEventListener('submit', (event) => {
  event.preventDefault();
  savedState.save();
  // The filters are checked even before there is anything to rank.
  if (!rankingChoice()) return;
  if (state.hasDesignTool) ask({rerank: true});
  else refreshBest();
});

// ---- the table, on request ---------------------------------------------------

// What a row costs in the worker: eight numbers, two names and its place.
const TABLE_BYTES_PER_ROW = 8 * 9 + 64;
const TABLE_LIMIT = 4000000;  // rows the page holds; beyond, the CSV is the way

export function offerTable() {
  const rows = state.runState.rows;
  $('table-offer').hidden = rows === 0;
  if (rows === 0) return;
  if (state.runState.streamed) {
    $('table-estimate').textContent = 'The report has ' + rows.toLocaleString('en') + ' lines (' +
      (state.runState.reportSize / 1e6).toFixed(1) + ' MB), more than the page holds: ' + (state.runState.sent ? 'it is in your downloads as rcon.txt.' : 'download rcon.txt instead.');
    $('make-table').hidden = true;
    return;
  }
  const megabytes = Math.ceil((rows * TABLE_BYTES_PER_ROW) / 1e6);
  const report = (Math.max(0, state.runState.reportSize) / 1e6).toFixed(1);
  if (rows > TABLE_LIMIT) {
    $('table-estimate').textContent = 'The report has ' + rows.toLocaleString('en') + ' lines (' + report +
      ' MB): a table of them would take about ' + megabytes.toLocaleString('en') + ' MB, more than a page ' +
      'should hold. Download rcon.txt or the CSV instead; the best list above is ranked from all of them.';
    $('make-table').hidden = true;
  } else {
    $('table-estimate').textContent = 'The report has ' + rows.toLocaleString('en') + ' lines (' + report +
      ' MB); their table takes about ' + megabytes.toLocaleString('en') + ' MB in the page.';
    $('make-table').hidden = false;
  }
}

$('make-table').addEventListener('click', async () => {
  if (state.busy) return;
  setBusy(true);
  const began = performance.now();
  $('page-info').textContent = 'Reading the report into the table…';
  const made = await state.worker.ask({type: REQUEST.table});
  setBusy(false);
  if (made.type === REPLY.cancelled) {
    $('page-info').textContent = '';
    $('status').textContent = 'Cancelled: the table was not made. The report is kept: make the table when you like.';
    return;
  }
  state.tableState.total = made.total || 0;
  state.tableState.offset = 0;
  $('table-offer').hidden = true;
  $('page-info').textContent = '';
  $('plot-offer').hidden = true;
  $('status').textContent = 'The table holds ' + state.tableState.total.toLocaleString('en') + ' configurations, read in ' +
    ((performance.now() - began) / 1000).toFixed(2) + ' s.';
  await refreshTable();
});

async function refreshTable() {
  if (!state.tableState.total) return;
  $('page-info').textContent = 'Sorting…';
  const table = state.tableState;
  const reply = await state.worker.ask({type: REQUEST.page, key: table.key, descending: table.descending,
    offset: table.offset, count: table.size});
  fillTable($('all-table'), reply.rows || [], true);
  const last = Math.min(table.total, table.offset + table.size);
  $('page-info').textContent = 'Rows ' + (table.offset + 1).toLocaleString('en') + '–' +
    last.toLocaleString('en') + ' of ' + table.total.toLocaleString('en');
}

function turnPage(to) {
  const table = state.tableState;
  const lastPage = Math.max(0, Math.ceil(table.total / table.size) - 1) * table.size;
  table.offset = Math.min(lastPage, Math.max(0, to));
  refreshTable();
}
$('first-page').addEventListener('click', () => turnPage(0));
$('previous-page').addEventListener('click', () => turnPage(state.tableState.offset - state.tableState.size));
$('next-page').addEventListener('click', () => turnPage(state.tableState.offset + state.tableState.size));
$('last-page').addEventListener('click', () => turnPage(Infinity));

// ---- the plot ----------------------------------------------------------

const PLOT_LIMIT = 40000;

async function refreshPlot() {
  if (!state.tableState.total) return;
  const reply = await state.worker.ask({type: REQUEST.points, limit: PLOT_LIMIT});
  state.points = reply.points;
  state.plotCursor = -1;
  drawPlot();
  $('plot-note').textContent = state.points && state.points.step > 1
    ? 'Showing ' + state.points.rows.length.toLocaleString('en') + ' of ' + state.points.total.toLocaleString('en') +
      ' configurations: one in every ' + state.points.step + ', in report order. The table holds them all.'
    : '';
}

export function drawPlot() {
  plot.draw($('plot'), state.points, $('plot-legend'), state.plotCursor);
}

let lineRequest = 0;
async function selectDot(k) {
  state.plotCursor = k;
  drawPlot();
  const asked = ++lineRequest;
  const reply = await state.worker.ask({type: REQUEST.line, row: state.points.rows[k]});
  // Only the latest selection's line is shown.
  if (asked !== lineRequest || !reply.row) return;
  $('plot-line').textContent = reply.row.line;
  $('plot-line').dataset.row = String(state.points.rows[k]);
}

$('plot').addEventListener('pointermove', (event) => {
  if (!state.points || event.pointerType !== 'mouse') return;
  const k = plot.nearest($('plot'), state.points, event, 10);
  if (k !== null && k !== state.plotCursor) selectDot(k);
});
// A tap (or click) selects the nearest dot within a finger's width.
$('plot').addEventListener('pointerdown', (event) => {
  if (!state.points) return;
  const k = plot.nearest($('plot'), state.points, event, event.pointerType === 'mouse' ? 10 : 24);
  if (k !== null) selectDot(k);
});

$('plot').addEventListener('keydown', (event) => {
  if (!state.points || state.points.rows.length === 0) return;
  const directions = {ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  if (!(event.key in directions)) return;
  event.preventDefault();
  const k = state.plotCursor < 0 ? plot.first($('plot'), state.points)
    : plot.neighbour($('plot'), state.points, state.plotCursor, directions[event.key]);
  if (k !== null) selectDot(k);
});

window.addEventListener('resize', () => drawPlot());

// ---- tabs --------------------------------------------------------------

function refreshViews() {
  // The best list is filled by each run and each change of the filters.
  if (activeTab === 'table') refreshTable();
  if (activeTab === 'plot') {
    $('plot-offer').hidden = state.tableState.total > 0 || state.runState.rows === 0;
    refreshPlot();
  }
}

const TABS = ['console', 'best', 'table', 'plot'];
export function selectTab(name) {
  activeTab = name;
  for (const tab of TABS) {
    $('tab-' + tab).setAttribute('aria-selected', String(tab === name));
    $('tab-' + tab).tabIndex = tab === name ? 0 : -1;
    $('view-' + tab).hidden = tab !== name;
  }
  if (name === 'plot') drawPlot();
  refreshViews();
}
TABS.forEach((tab, i) => {
  $('tab-' + tab).addEventListener('click', () => selectTab(tab));
  $('tab-' + tab).addEventListener('keydown', (event) => {
    const to = {ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: TABS.length - 1}[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const next = TABS[(to + TABS.length) % TABS.length];
    selectTab(next);
    $('tab-' + next).focus();
  });
});
