// One drawing of a filterable list view (Pages, Referrers, Campaigns): the filters applied before
// are kept (kept-filters.js); the bar and the results are drawn from stored answers first, then from
// the site's; Filter and Clear act on this drawing; the newest load wins; and a kept choice the
// site's new answer no longer offers falls back to "All …". What differs per view is `list`:
//   view, endpoint: the view's id (naming its kept filters) and its list read (naming its loads)
//   resultsId, filterId, clearId: element ids; controls: ids of the bar's controls
//   defaults(): the filters of a fresh start; params(filters): the list read's parameters
//   reads(params): [[endpoint, params], …], every read of a whole drawing, the list read last
//   controlsHtml(filters, ...answers): the bar's controls; offers(...answers): { filter: choices }
//   readFilters(filters): the bar's controls into `filters`; isFiltered(filters): whether Clear shows
//   drawResults(data, filters, reload): the results area
import { setLoading } from '../../ui/screen.js';
import { handleApiError } from '../../ui/view-error.js';
import { filterButtonHtml, syncClearButton, reloadResults, barWriter } from './list-view.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { keptFilters, forgetFilters, dropUnoffered } from './kept-filters.js';

export function renderFilteredList(container, list) {
  const filters = keptFilters(list.view, list.defaults);
  const isCurrent = takeTicket(list.view);
  const drawResults = (data) => list.drawResults(data, filters, reload);
  const reload = () => reloadResults(list.endpoint, list.resultsId, list.params(filters), drawResults, container);

  function showClear() {
    syncClearButton(list.filterId, list.clearId, list.isFiltered(filters), () => {
      forgetFilters(list.view);
      renderFilteredList(container, list);
    });
  }

  function onFilter() {
    list.readFilters(filters);
    showClear();
    reload();
  }

  // A choice made in the stored bar before the site answered stays chosen in the site's bar.
  const writeBar = barWriter(container, list.controls);
  let offered = null;
  readStoredFirst(container, list.reads(list.params(filters)), isCurrent, (...answers) => {
    writeBar(`<div class="vlt-filter-bar">${list.controlsHtml(filters, ...answers)}${filterButtonHtml(list.filterId)}`
      + `</div><div id="${list.resultsId}"></div>`);
    document.getElementById(list.filterId).addEventListener('click', onFilter);
    showClear();
    drawResults(answers[answers.length - 1]);
    setLoading(false);
    offered = list.offers(...answers);
  }).then(() => {
    // Kept filters the site's new answer no longer offers fall back to "All …".
    if (!isCurrent() || !offered || !dropUnoffered(filters, offered)) return;
    showClear();
    reload();
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
