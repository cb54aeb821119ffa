// The page's start: the state kept from before (or the worked example), the
// worker asked what it holds, the first tab.
'use strict';

// ---- the state ----------------------------------------------------------

for (const input of document.querySelectorAll('[data-kept]')) {
  input.addEventListener('change', () => merantokState.save());
}

worker.ask({type: 'hello'}).then((hello) => {
  hasDesignTool = hello.design === true;
  $('series-pairs').disabled = !hasDesignTool;
  $('series-note').hidden = hasDesignTool;
  document.body.dataset.ready = 'true';
});

selectTab('console');
if (merantokState.restore()) {
  $('catalogue-source').textContent = 'As you left it (kept in this browser, or from the link).';
  offerCatalogueDownload();
  merantokState.save();
} else {
  $('sample').click();
}
