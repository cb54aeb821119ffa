// The page: what its parts share (the element lookup, the busy state, the
// word that something changed) and the resistors: a standard series made by
// the catalogue tool, or a catalogue of one's own typed, pasted or opened.
// The state is in page_state.js, the design and runs in run_view.js, the
// views of the results in results_view.js, the start in page_start.js. Every
// text from the program, a catalogue or a report is shown as text
// (textContent, value), never parsed as markup.
import {ohmsText} from './answer.js';
import * as catalogueText from './catalogue_text.js';
import * as fields from './fields.js';
import {state} from './page_state.js';
import {pageWords} from './program_messages.js';
import * as savedState from './saved_state.js';
import {bytesToText} from './text.js';
import {REPLY, REQUEST} from './worker_messages.js';

export const $ = (id) => document.getElementById(id);

const SAMPLE = '; Worked example catalogue: five singles, 250 mW, 1 % tolerance\r\n' +
  '1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n';

document.addEventListener('securitypolicyviolation', () => ++state.policyViolations);

// What the answer depends on has changed: 'catalogue', 'series' (the
// series' fields, so the catalogue is to be made again), 'design' or
// 'ranking'. The answer's part of the page listens (run_view.js).
export function changed(what) {
  document.dispatchEvent(new CustomEvent('page-changed', {detail: what}));
}

export function setBusy(on) {
  state.busy = on;
  for (const id of ['read-catalogue', 'check-catalogue', 'fix-catalogue', 'make-table', 'best-apply']) {
    $(id).disabled = on;
  }
  // Run stays focusable while busy so focus is not lost; a press is ignored.
  $('run').setAttribute('aria-disabled', String(on));
  $('cancel').disabled = !on;
  if (!on) document.dispatchEvent(new Event('page-idle'));
}

// The decimal separator of P and T lines, as the page's choice gives it to
// the programs.
export function separator() {
  return $('decimal-comma').checked ? ',' : '.';
}

// The browser's language writes 1.5 as "1,5": its users expect a comma.
export function languageUsesComma() {
  try {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    return parts.some((part) => part.type === 'decimal' && part.value === ',');
  } catch (unknown) {
    return false;
  }
}

// ---- the catalogue -----------------------------------------------------

export function catalogueToBytes() {
  if (state.catalogueBytes) return state.catalogueBytes;
  return catalogueText.encode($('catalogue').value, $('crlf').checked);
}

// The catalogue as text: the bytes the program gets (an opened file's, or
// the typed text's with their line ends) read by the page's one rule.
export function catalogueAsText() {
  return bytesToText(catalogueToBytes());
}

// Where the catalogue came from, and what it holds, under the catalogue.
function describe() {
  $('catalogue-source').textContent = state.catalogueOrigin + ' ' +
    catalogueText.summary(catalogueAsText(), separator()) + '.';
}

// Anything said about the catalogue before goes when it changes; the
// answer's part hears of it unless it made the change itself (`announce`).
function catalogueChanged(announce = true) {
  ++state.catalogueVersion;
  $('check-findings').hidden = true;
  $('check-findings').textContent = '';
  showCatalogueProblem(null);
  describe();
  offerCatalogueDownload();
  savedState.save();
  if (announce) changed('catalogue');
}

function showCatalogue(bytes, origin, announce = true) {
  $('catalogue').value = bytesToText(bytes);
  state.catalogueBytes = bytes;
  state.catalogueOrigin = origin;
  catalogueChanged(announce);
}

// A catalogue of one's own from here on: typed, opened or the worked example.
function ownCatalogue() {
  $('source').value = 'text';
  state.madeSeries = '';
  $('maker-messages').textContent = '';
  savedState.save();
}

// problem: {text, advice, fix: 'line-ends' | 'catalogue' | undefined}, or null.
export function showCatalogueProblem(problem) {
  $('catalogue-problem').hidden = !problem;
  $('catalogue-problem-text').textContent = problem ? problem.text : '';
  $('catalogue-problem-advice').textContent = problem ? problem.advice : '';
  $('fix-line-ends').hidden = !(problem && problem.fix === 'line-ends');
  $('fix-problem').hidden = !(problem && problem.fix === 'catalogue');
}

let catalogueLink = null;  // the download's object URL, revoked when replaced
export function offerCatalogueDownload() {
  if (catalogueLink) URL.revokeObjectURL(catalogueLink);
  // What the program reads: the catalogue with CR LF line ends, its other
  // bytes as they are.
  catalogueLink = URL.createObjectURL(new Blob([catalogueText.withCrlf(catalogueToBytes())],
    {type: 'text/plain'}));
  $('download-catalogue').href = catalogueLink;
}

// Shown when the page starts: the catalogue in the text area as it was left.
export function showKeptCatalogue(origin) {
  state.catalogueBytes = null;
  state.catalogueOrigin = origin;
  describe();
  offerCatalogueDownload();
}

$('catalogue').addEventListener('input', () => {
  state.catalogueOrigin = state.catalogueBytes ? 'Edited here:' : 'Typed here:';
  state.catalogueBytes = null;
  ownCatalogue();
  catalogueChanged();
});
$('crlf').addEventListener('change', catalogueChanged);

$('sample').addEventListener('click', () => {
  state.catalogueBytes = null;
  $('catalogue').value = SAMPLE.replace(/\r\n/g, '\n');
  state.catalogueOrigin = 'The worked example:';
  ownCatalogue();
  $('catalogue-details').open = true;
  catalogueChanged();
});

$('upload').addEventListener('change', async () => {
  const file = $('upload').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  ownCatalogue();
  showCatalogue(bytes, file.name + ': ' + bytes.length + ' bytes, used exactly as they are until edited;');
  $('catalogue-details').open = true;
});

$('fix-line-ends').addEventListener('click', () => {
  showCatalogue(catalogueText.withCrlf(catalogueToBytes()), 'Line ends put right (every line ends with CR LF):');
  $('catalogue').focus();
});

// ---- a standard series -------------------------------------------------

// The lowest value of each series that is a whole number of ohms with all
// its neighbours, and the largest value a catalogue holds.
const SERIES_START = {E3: 10, E6: 10, E12: 10, E24: 10, E48: 100, E96: 100, E192: 100};
const LARGEST_VALUE = 2147483647;

const wholeOhms = (v) => (Number.isInteger(v) ? '' : 'Whole ohms only: a catalogue holds no fraction of an ohm.');
const SERIES_FIELDS = [
  {id: 'from', kind: 'ohms', check: (v) => {
    const start = SERIES_START[$('series').value];
    return wholeOhms(v) || (v < start ? $('series').value + ' values are whole ohms only from ' + ohmsText(start) +
      ' up: start at ' + ohmsText(start) + ' or above.' : '');
  }},
  {id: 'to', kind: 'ohms', check: (v, values) => wholeOhms(v) ||
    (v > LARGEST_VALUE ? 'At most ' + LARGEST_VALUE.toLocaleString('en') + ' Ω (2.1 GΩ), the largest value a ' +
      'catalogue holds.' : values.from.ok && v < values.from.value ? 'Must not be below From.' : '')},
  {id: 'power', kind: 'milliwatts'},
  // 0 or above: the scanner refuses a negative tolerance.
  {id: 'tolerance', kind: 'percent', options: {optional: true, positive: false}},
];

// The series asked for, as the catalogue tool's arguments with the key that
// tells one request from another; null when a field does not read (it is
// marked, and focused when `focus`).
export function seriesRequest(focus) {
  const checked = fields.checkAll(SERIES_FIELDS);
  if (!checked.ok) {
    if (focus) checked.first.focus();
    return null;
  }
  const v = checked.values;
  const args = ['--series', $('series').value, '--from', v.from.spelled, '--to', v.to.spelled, '--power',
    v.power.spelled];
  if (!v.tolerance.empty) args.push('--tolerance', v.tolerance.spelled);
  return {args: args, key: args.join(' ') + ' ' + separator(), values: v};
}

// Makes the series' catalogue (unless it is the one shown already); resolves
// to whether the catalogue is the series'.
export async function makeSeriesCatalogue(focus) {
  const request = seriesRequest(focus);
  if (!request) {
    $('maker-messages').textContent = 'The series is not made: a field above does not read.';
    return false;
  }
  if (request.key === state.madeSeries) return true;
  const made = await state.worker.ask({type: REQUEST.make, args: request.args, separator: separator()});
  if (made.type !== REPLY.made || made.status !== 0) {
    $('maker-messages').textContent = pageWords(made.errors || made.text || 'The series could not be made.');
    return false;
  }
  // The tool's warning of a catalogue too large to pair stays in view.
  $('maker-messages').textContent = pageWords(made.errors || '');
  const v = request.values;
  showCatalogue(catalogueText.plainLimits(made.out, separator()), $('series').value + ' from ' +
    ohmsText(v.from.value) + ' to ' + ohmsText(v.to.value) + ':', false);
  // The made catalogue is the series' as long as its fields say so.
  state.madeSeries = request.key;
  return true;
}

for (const id of ['series', 'from', 'to', 'power', 'tolerance']) {
  for (const kind of ['input', 'change']) {
    $(id).addEventListener(kind, () => {
      $('source').value = 'series';
      savedState.save();
      changed('series');
    });
  }
}
$('source').addEventListener('change', () => {
  savedState.save();
  changed($('source').value === 'series' ? 'series' : 'catalogue');
});
$('decimal-comma').addEventListener('change', () => {
  describe();
  savedState.save();
  // A made series writes its limits with the separator: it is made again.
  changed($('source').value === 'series' ? 'series' : 'catalogue');
});

// ---- the catalogue tool's check and fix ---------------------------------

// The catalogue tool's --check findings, or its --fix put in place of the
// catalogue (what it could not put right stays listed).
async function checkCatalogue(fix) {
  if (state.busy) return;
  setBusy(true);
  const made = await state.worker.ask({type: REQUEST.make, args: [fix ? '--fix' : '--check', 'rset.in'],
    catalogue: catalogueToBytes(), separator: separator()});
  setBusy(false);
  const findings = $('check-findings');
  $('catalogue-details').open = true;
  if (made.type !== REPLY.made) {
    findings.hidden = false;
    findings.textContent = made.text || 'The check did not run.';
    return;
  }
  if (fix) {
    if (made.status !== 2) {
      ownCatalogue();
      showCatalogue(made.out, 'Put right by the catalogue tool\'s fix:');
    }
    findings.textContent = pageWords(made.errors) || 'Nothing left to put right.';
  } else {
    const text = pageWords(bytesToText(made.out) + made.errors);
    findings.textContent = made.status === 0 ? 'The catalogue reads as meant.' + (text ? '\n' + text : '') : text;
  }
  findings.hidden = false;
}
$('check-catalogue').addEventListener('click', () => checkCatalogue(false));
$('fix-catalogue').addEventListener('click', () => checkCatalogue(true));
$('fix-problem').addEventListener('click', () => checkCatalogue(true));
