// The page: what its parts share (the worker, the busy state) and the
// catalogue. The design and runs are in run_view.js, the views of the
// results in results_view.js, the start in page_start.js. Every text from
// the program, a catalogue or a report is shown as text (textContent,
// value), never parsed as markup.
'use strict';

const $ = (id) => document.getElementById(id);

const SAMPLE = '; Worked example catalogue: five singles, 250 mW, 1 % tolerance\r\n' +
  '1000\r\n2200\r\n3300\r\n4700\r\n10000\r\nP250\r\nT1\r\n';

const worker = new WorkerClient('worker.js');
let hasDesignTool = false;
let busy = false;

// Where the page's own policy was broken, for the tests and for anyone who
// looks: the page's count here, the worker's in its hello.
let policyViolations = 0;
document.addEventListener('securitypolicyviolation', () => ++policyViolations);

function setBusy(on) {
  busy = on;
  for (const id of ['make', 'read-catalogue', 'check-catalogue', 'fix-catalogue', 'make-table', 'best-apply']) {
    $(id).disabled = on;
  }
  // Run stays focusable while busy so focus is not lost; a press is ignored.
  $('run').setAttribute('aria-disabled', String(on));
  $('cancel').disabled = !on;
}

// ---- the catalogue -----------------------------------------------------

let catalogueBytes = null;  // an opened file's bytes, used as they are until edited

function catalogueToBytes() {
  if (catalogueBytes) return catalogueBytes;
  return merantokCatalogue.encode($('catalogue').value, $('crlf').checked);
}

// Anything said about the catalogue before goes when it changes.
function catalogueChanged() {
  $('check-findings').hidden = true;
  $('check-findings').textContent = '';
  showCatalogueProblem(null);
  offerCatalogueDownload();
  merantokState.save();
}

function showCatalogue(bytes, source) {
  $('catalogue').value = merantokCatalogue.decode(bytes);
  catalogueBytes = bytes;
  $('catalogue-source').textContent = source;
  catalogueChanged();
}

function showCatalogueProblem(problem) {
  $('catalogue-problem').hidden = !problem;
  $('catalogue-problem-text').textContent = problem ? problem.text : '';
  $('catalogue-problem-advice').textContent = problem ? problem.advice : '';
  $('fix-line-ends').hidden = !(problem && problem.fix);
}

let catalogueLink = null;
function offerCatalogueDownload() {
  if (catalogueLink) URL.revokeObjectURL(catalogueLink);
  // What the program reads: the catalogue with CR LF line ends.
  catalogueLink = URL.createObjectURL(new Blob([merantokCatalogue.withCrlf(catalogueToBytes())],
    {type: 'text/plain'}));
  $('download-catalogue').href = catalogueLink;
}

$('catalogue').addEventListener('input', () => {
  $('catalogue-source').textContent = catalogueBytes ? 'Edited here.' : 'Typed here.';
  catalogueBytes = null;
  catalogueChanged();
});
$('crlf').addEventListener('change', catalogueChanged);

$('sample').addEventListener('click', () => {
  catalogueBytes = null;
  $('catalogue').value = SAMPLE.replace(/\r\n/g, '\n');
  $('catalogue-source').textContent = 'The worked example: five values, 250 mW, 1 %.';
  catalogueChanged();
});

$('upload').addEventListener('change', async () => {
  const file = $('upload').files[0];
  if (!file) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  showCatalogue(bytes, file.name + ': ' + bytes.length + ' bytes, used exactly as they are until edited.');
  showCatalogueProblem(merantokCatalogue.lfOnly(bytes) ? merantokCatalogue.problem(bytes) : null);
});

$('fix-line-ends').addEventListener('click', () => {
  showCatalogue(merantokCatalogue.withCrlf(catalogueToBytes()), 'Line ends put right: every line ends with CR LF.');
  $('catalogue').focus();
});

$('make').addEventListener('click', async () => {
  if (busy) return;
  const checked = merantokFields.checkAll([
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
  const made = await worker.ask({type: 'make', args: args});
  setBusy(false);
  $('maker-messages').textContent = made.errors || (made.text || '');
  if (made.type === 'made' && made.status === 0) {
    const values = new TextDecoder('latin1').decode(made.out).split('\r\n').filter((l) => /^\d/.test(l)).length;
    showCatalogue(made.out, 'Made by merantok-catalogue ' + args.join(' ') + ': ' + values + ' values.');
  }
});

// The catalogue tool's --check findings, or its --fix put in place of the
// catalogue (what it could not put right stays listed).
async function checkCatalogue(fix) {
  if (busy) return;
  setBusy(true);
  const made = await worker.ask({type: 'make', args: [fix ? '--fix' : '--check', 'rset.in'],
    catalogue: catalogueToBytes()});
  setBusy(false);
  const findings = $('check-findings');
  if (made.type !== 'made') {
    findings.hidden = false;
    findings.textContent = made.text || 'The check did not run.';
    return;
  }
  if (fix) {
    if (made.status !== 2) showCatalogue(made.out, 'Put right by merantok-catalogue --fix.');
    findings.textContent = made.errors || 'Nothing left to put right.';
  } else {
    const text = new TextDecoder().decode(made.out) + made.errors;
    findings.textContent = made.status === 0 ? 'The catalogue reads as meant.' + (text ? '\n' + text : '') : text;
  }
  findings.hidden = false;
}
$('check-catalogue').addEventListener('click', () => checkCatalogue(false));
$('fix-catalogue').addEventListener('click', () => checkCatalogue(true));
