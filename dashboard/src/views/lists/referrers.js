// Referrers: landing-page filter, bar chart of the first ten domains and the table with shares.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { fmt, esc } from '../../ui/format.js';
import { drawBar } from '../../ui/charts.js';
import { buildReferrersParams, buildShares, shareCell } from './list-model.js';
import {
  selectHtml, filterButtonHtml, readControl, syncClearButton, fillResults, reloadResults, barWriter,
} from './list-view.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { keptFilters, forgetFilters, dropUnoffered } from './kept-filters.js';

const RESULTS = 'vlt-ref-results';

export function renderReferrers(container) {
  const filters = keptFilters('referrers', () => ({ ref_page: '' }));
  const buildParams = () => buildReferrersParams(state.period, filters);
  const isCurrent = takeTicket('referrers');

  function renderResults(data) {
    const rows = data?.referrers;
    const shares = buildShares(Array.isArray(rows) ? rows : [], 'pageviews');
    fillResults(RESULTS, rows, {
      emptyHtml: 'No referral data for the selected filters.',
      canvasId: 'c-ref-bar',
      headHtml: '<th>#</th><th>Referring Domain</th><th>Top Landing Page</th><th>Pageviews</th><th>Share</th>',
      rowHtml: (r, i) => `<td>${r?.domain ? esc(r.domain) : '(direct)'}</td>`
        + `<td class="vlt-td-path">${r?.top_page ? esc(r.top_page) : '—'}</td>`
        + `<td>${fmt(r?.pageviews)}</td><td>${shareCell(shares[i])}</td>`,
      draw: (top) => drawBar('c-ref-bar', top.map((r) => r?.domain || '(direct)'), top.map((r) => r?.pageviews), 'Pageviews', true),
    });
  }

  function reloadList() {
    reloadResults('referrers', RESULTS, buildParams(), renderResults, container);
  }

  function onFilter() {
    filters.ref_page = readControl('vlt-f-ref-page');
    showClear();
    reloadList();
  }

  function showClear() {
    syncClearButton('vlt-ref-filter-btn', 'vlt-ref-clear-btn', Boolean(filters.ref_page), () => {
      forgetFilters('referrers');
      renderReferrers(container);
    });
  }

  // A choice made in the stored bar before the site answered stays chosen in the site's bar.
  const writeBar = barWriter(container, ['vlt-f-ref-page']);
  let offered = null;
  readStoredFirst(container, [['filter-options', { period: state.period }], ['referrers', buildParams()]], isCurrent, (opts, data) => {
    writeBar('<div class="vlt-filter-bar">'
      + selectHtml('vlt-f-ref-page', opts?.pages, filters.ref_page, 'All Landing Pages', 'Landing page')
      + filterButtonHtml('vlt-ref-filter-btn')
      + `</div><div id="${RESULTS}"></div>`);
    document.getElementById('vlt-ref-filter-btn').addEventListener('click', onFilter);
    showClear();
    renderResults(data);
    setLoading(false);
    offered = { ref_page: opts?.pages };
  }).then(() => {
    // A kept landing page the site's new options no longer offer falls back to "All …".
    if (!isCurrent() || !offered || !dropUnoffered(filters, offered)) return;
    showClear();
    reloadList();
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
