// The page: what its parts share (the element lookup, the busy state) and
// the catalogue. The state is in page_state.js, the design and runs in
// run_view.js, the views of the results in results_view.js, the start in
// page_start.js. Every text from the program, a catalogue or a report is
// shown as text (textContent, value), never parsed as markup.
import * as catalogueText from './catalogue_text.js';
import * as fields from './fields.js';
import {state} from './page_state.js';
import * as savedState from './saved_state.js';
import {bytesToText} from './text.js';
import {REPLY, REQUEST} from './worker_messages.js';

export const $ = (id) => document.getElementById(id);

const SAMPLE = '; Worked example catalogue: five singles, 250 mW, 1 % tolerance\r\n' +
  '1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n';

document.addEventListener('securitypolicyviolation', () => ++state.policyViolations);

export function setBusy(on) {
  state.busy = on;
  for (const id of ['make', 'read-catalogue', 'check-catalogue', 'fix-catalogue', 'make-table', 'best-apply']) {
    $(id).disabled = on;
  }
  // Run stays focusable while busy so focus is not lost; a press is ignored.
  $('run').setAttribute('aria-disabled', String(on));
  $('cancel').disabled = !on;
}

// ---- the catalogue -----------------------------------------------------

export function catalogueToBytes() {
  if (state.catalogueBytes) return state.catalogueBytes;
  return catalogueText.encode($('catalogue').value, $('crlf').checked);
}

// The catalogue as text: an opened file's bytes read by the page's one rule.
export function catalogueAsText() {
  return state.catalogueBytes ? bytesToText(state.catalogueBytes) : $('catalogue').value;
}

// Anything said about the catalogue before goes when it changes.
function catalogueChanged() {
  $('check-findings').hidden = true;
  $('check-findings').textContent = '';
  showCatalogueProblem(null);
  offerCatalogueDownload();
  savedState.save();
}

function showCatalogue(bytes, source) {
  $('catalogue').value = bytesToText(bytes);
  state.catalogueBytes = bytes;
  $('catalogue-source').textContent = source;
  catalogueChanged();
}

export function showCatalogueProblem(problem) {
  $('catalogue-problem').hidden = !problem;
  $('catalogue-problem-text').textContent = problem ? problem.text : '';
  $('catalogue-problem-advice').textContent = problem ? problem.advice : '';
  $('fix-line-ends').hidden = !(problem && problem.fix);
}

let catalogueLink = null;  // the download's object URL, revoked when replaced
export function offerCatalogueDownload() {
  if (catalogueLink) URL.revokeObjectURL(catalogueLink);
  // What the program reads: the catalogue with CR LF line ends.
  catalogueLink = URL.createObjectURL(new Blob([catalogueText.withCrlf(catalogueToBytes())],
    {type: 'text/plain'}));
  $('download-catalogue').href = catalogueLink;
}

$('catalogue').addEventListener('input', () => {
  $('catalogue-source').textContent = state.catalogueBytes ? 'Edited here.' : 'Typed here.';
  state.catalogueBytes = null;
  catalogueChanged();
});
$('crlf').addEventListener('change', catalogueChanged);

$('sample').addEventListener('click', () => {
  state.catalogueBytes = null;
  $('catalogue').value = SAMPLE.replace(/\r\n/g, '\n');
  $('catalogue-source').textContent = 'The worked example: five values, 250 mW, 1 %.';
  catalogueChanged();
});

$('upload').addEventListener('change', async () => {
  const file = $('upload').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  showCatalogue(bytes, file.name + ': ' + bytes.length + ' bytes, used exactly as they are until edited.');
  showCatalogueProblem(catalogueText.lfOnly(bytes) ? catalogueText.problem(bytes) : null);
});

$('fix-line-ends').addEventListener('click', () => {
  showCatalogue(catalogueText.withCrlf(catalogueToBytes()), 'Line ends put right: every line ends with CR LF.');
  $('catalogue').focus();
});

$('make').addEventListener('click', async () => {
  if (state.busy) return;
  const checked = fields.checkAll([
    {id: 'from', kind: 'ohms'}, {id: 'to', kind: 'ohms'}, {id: 'power', kind: 'milliwatts'},
    {id: 'tolerance', kind: 'percent', options: {optional: true}}]);
  if (!checked.ok) {
    checked.first.focus();
    return;
  }
  const v = checked.values;
  const args = ['--series', $('series').value, '--from', v.from.text, '--to', v.to.text, '--power', v.power.text];
  if (!v.tolerance.empty) args.push('--tolerance', v.tolerance.text);
  setBusy(true);
  const made = await state.worker.ask({type: REQUEST.make, args: args});
  setBusy(false);
  $('maker-messages').textContent = made.errors || (made.text || '');
  if (made.type === REPLY.made && made.status === 0) {
    const values = bytesToText(made.out).split('\r\n').filter((l) => /^\d/.test(l)).length;
    showCatalogue(made.out, 'Made by merantok-catalogue ' + args.join(' ') + ': ' + values + ' values.');
  }
});

// The catalogue tool's --check findings, or its --fix put in place of the
// catalogue (what it could not put right stays listed).
async function checkCatalogue(fix) {
  if (state.busy) return;
  setBusy(true);
  const made = await state.worker.ask({type: REQUEST.make, args: [fix ? '--fix' : '--check', 'rset.in'],
    catalogue: catalogueToBytes()});
  setBusy(false);
  const findings = $('check-findings');
  if (made.type !== REPLY.made) {
    findings.hidden = false;
    findings.textContent = made.text || 'The check did not run.';
    return;
  }
  if (fix) {
    if (made.status !== 2) showCatalogue(made.out, 'Put right by merantok-catalogue --fix.');
    findings.textContent = made.errors || 'Nothing left to put right.';
  } else {
    const text = bytesToText(made.out) + made.errors;
    findings.textContent = made.status === 0 ? 'The catalogue reads as meant.' + (text ? '\n' + text : '') : text;
  }
  findings.hidden = false;
}
$('check-catalogue').addEventListener('click', () => checkCatalogue(false));
$('fix-catalogue').addEventListener('click', () => checkCatalogue(true));
