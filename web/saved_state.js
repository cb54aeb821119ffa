// The page's state kept across a reload (localStorage) and in the address
// bar: the job, its design and the options always (the link only the
// fields of its job); the resistors as the series and range they are made
// from, or a catalogue of one's own when it is small, so that the link
// reopens the same job and design with the same resistors.

const KEY = 'merantok-page';
const LINK_CATALOGUE_LIMIT = 1500;  // characters of catalogue carried in a link

function fieldIds() {
  return [...document.querySelectorAll('[data-kept]')].map((input) => input.id);
}

function collect() {
  const state = {};
  for (const id of fieldIds()) {
    const input = document.getElementById(id);
    state[id] = input.type === 'checkbox' ? (input.checked ? '1' : '0') : input.value;
  }
  return state;
}

function apply(state) {
  for (const id of fieldIds()) {
    if (!(id in state)) continue;
    const input = document.getElementById(id);
    if (input.type === 'checkbox') input.checked = state[id] === '1';
    else input.value = state[id];
  }
}

// Saves the state and puts the link in the address bar.
export function save() {
  const state = collect();
  try {
    localStorage.setItem(KEY, JSON.stringify(state));
  } catch (full) {
    // A full or refused store keeps the link only.
  }
  const link = new URLSearchParams();
  const series = state.source === 'series';
  for (const [id, value] of Object.entries(state)) {
    // A series is made again from its fields; a long catalogue stays here.
    if (id === 'catalogue' && (series || value.length > LINK_CATALOGUE_LIMIT)) continue;
    // The link holds the fields of its own job only.
    const group = document.getElementById(id).closest('[data-job]');
    if (group && group.dataset.job !== state.job) continue;
    link.set(id, value);
  }
  history.replaceState(null, '', '#' + link.toString());
}

// The state from the link if it has one, else from the store; true if any.
export function restore() {
  const link = new URLSearchParams(location.hash.slice(1));
  let state = null;
  try {
    state = JSON.parse(localStorage.getItem(KEY) || 'null');
  } catch (broken) {
    state = null;
  }
  if ([...link.keys()].length > 0) {
    const fromLink = Object.fromEntries(link.entries());
    // A link of the time before series were carried holds its catalogue.
    if (fromLink.source === undefined && fromLink.catalogue !== undefined) fromLink.source = 'text';
    // A link without the catalogue keeps the one stored here.
    state = Object.assign({}, fromLink.catalogue === undefined && state ? {catalogue: state.catalogue} : {},
      fromLink);
  }
  if (!state) return false;
  apply(state);
  return true;
}
