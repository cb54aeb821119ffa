// The page's start, its one script: the modules of its parts (each adds its
// controls' handlers as it loads), then the worker started and asked what it
// holds, the state kept from before or in the link (else a standard series)
// with its job's fields shown, the catalogue made or taken from it, and the
// first answer shown.
import * as fields from './fields.js';
import {$, languageUsesComma, showKeptCatalogue} from './page.js';
import {state} from './page_state.js';
import {showFields} from './job_view.js';
import {selectTab} from './results_view.js';
import {firstAnswer} from './run_view.js';
import * as savedState from './saved_state.js';
import {WorkerClient} from './worker_client.js';
import {REQUEST} from './worker_messages.js';

for (const input of document.querySelectorAll('[data-kept]')) {
  input.addEventListener('change', () => savedState.save());
}

state.worker = new WorkerClient('worker.js');
// The fields are read by the tools' own scanner, loaded while the worker starts.
const fieldReader = fields.start().catch((error) => {
  $('status').textContent = 'The page\'s reader of numbers did not load: ' + error.message;
});
selectTab('console');
// P and T lines as the browser's language writes decimals, unless kept.
$('decimal-comma').checked = languageUsesComma();
const restored = savedState.restore();
$('rload').disabled = $('no-load').checked;
showFields($('job').value);
$('catalogue-details').open = $('source').value === 'text';
if ($('source').value === 'text') {
  showKeptCatalogue(restored ? 'As you left it (kept in this browser, or from the link):' : 'Typed here:');
}

const hello = await state.worker.ask({type: REQUEST.hello});
state.hasDesignTool = hello.design === true;
$('series-pairs').disabled = !state.hasDesignTool;
$('series-note').hidden = state.hasDesignTool;
// The jobs beside the divider, the parts on hand and the values on the
// board are the design tool's alone.
for (const option of $('job').options) option.disabled = option.value !== 'divider' && !state.hasDesignTool;
$('ranking').querySelector('[value="new"]').disabled = !state.hasDesignTool;
$('stock').disabled = $('reuse').disabled = !state.hasDesignTool;
savedState.save();
await fieldReader;
// A field changed while the first answer is worked out is answered after it.
state.ready = true;
await firstAnswer();
document.body.dataset.ready = 'true';
