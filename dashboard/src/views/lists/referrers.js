// Referrers: landing-page filter, bar chart of the first ten domains and the table with shares.
import { state } from '../../store/state.js';
import { fmt, esc } from '../../ui/format.js';
import { drawBar } from '../../ui/charts.js';
import { buildReferrersParams, buildShares, shareCell } from './list-model.js';
import { selectHtml, readControl, fillResults } from './list-view.js';
import { renderFilteredList } from './filtered-list.js';

const RESULTS = 'vlt-ref-results';

function drawResults(data) {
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

const REFERRERS = {
  view: 'referrers',
  endpoint: 'referrers',
  resultsId: RESULTS,
  filterId: 'vlt-ref-filter-btn',
  clearId: 'vlt-ref-clear-btn',
  controls: ['vlt-f-ref-page'],
  defaults: () => ({ ref_page: '' }),
  params: (filters) => buildReferrersParams(state.period, filters),
  reads: (params) => [['filter-options', { period: state.period }], ['referrers', params]],
  controlsHtml: (filters, opts) => selectHtml('vlt-f-ref-page', opts?.pages, filters.ref_page, 'All Landing Pages', 'Landing page'),
  offers: (opts) => ({ ref_page: opts?.pages }),
  readFilters(filters) {
    filters.ref_page = readControl('vlt-f-ref-page');
  },
  isFiltered: (filters) => Boolean(filters.ref_page),
  drawResults,
};

export function renderReferrers(container) {
  renderFilteredList(container, REFERRERS);
}
