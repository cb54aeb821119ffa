// The page's start, its one script: the modules of its parts (each adds its
// controls' handlers as it loads), then the worker started and asked what it
// holds, the state kept from before (or the worked example), the first tab.
import {$, offerCatalogueDownload} from './page.js';
import {state} from './page_state.js';
import {selectTab} from './results_view.js';
import './run_view.js';
import * as savedState from './saved_state.js';
import {WorkerClient} from './worker_client.js';
import {REQUEST} from './worker_messages.js';

// ---- the state ----------------------------------------------------------

for (const input of document.querySelectorAll('[data-kept]')) {
  input.addEventListener('change', () => savedState.save());
}

state.worker = new WorkerClient('worker.js');
state.worker.ask({type: REQUEST.hello}).then((hello) => {
  state.hasDesignTool = hello.design === true;
  $('series-pairs').disabled = !state.hasDesignTool;
  $('series-note').hidden = state.hasDesignTool;
  document.body.dataset.ready = 'true';
});

selectTab('console');
if (savedState.restore()) {
  $('catalogue-source').textContent = 'As you left it (kept in this browser, or from the link).';
  offerCatalogueDownload();
  savedState.save();
} else {
  $('sample').click();
}
