// The filters applied in a list view, kept through its redraws: the auto-refresh and a period
// change draw the view again with them. Entering a view, a site switch and Clear start afresh.
import { state } from '../../store/state.js';
import { optionValue } from './list-model.js';

const kept = new Map(); // view -> { siteId, filters }

// The filters object of this drawing: the one the view's last drawing applied, for the same site,
// or `fresh()`. The drawing changes it in place as the user filters.
export function keptFilters(view, fresh) {
  const prior = kept.get(view);
  const filters = prior && prior.siteId === state.activeId ? prior.filters : fresh();
  kept.set(view, { siteId: state.activeId, filters });
  return filters;
}

export function forgetFilters(view) {
  if (view === undefined) kept.clear();
  else kept.delete(view);
}

// A choice the new answer no longer offers falls back to "All …": -> whether one did.
export function dropUnoffered(filters, offers) {
  let dropped = false;
  for (const [key, choices] of Object.entries(offers)) {
    const value = filters[key];
    if (!value) continue;
    const values = (Array.isArray(choices) ? choices : []).map(optionValue);
    if (!values.includes(value)) {
      filters[key] = '';
      dropped = true;
    }
  }
  return dropped;
}
