// Referrers: landing-page filter, bar chart of the first ten domains and the table with shares.
import { state } from '../../store/state.js';
import { esc } from '../../ui/format.js';
import { fmt } from '../../i18n/formats.js';
import { drawBar } from '../../ui/charts.js';
import { buildReferrersParams, buildShares, shareCell } from './list-model.js';
import { oneSelectFilter, fillResults } from './list-view.js';
import { renderFilteredList } from './filtered-list.js';
import { t, tHtml } from '../../i18n/i18n.js';

const RESULTS = 'vlt-ref-results';

function drawResults(data) {
  const rows = data?.referrers;
  const shares = buildShares(Array.isArray(rows) ? rows : [], 'pageviews');
  fillResults(RESULTS, rows, {
    emptyHtml: tHtml('referrers.empty'),
    canvasId: 'c-ref-bar',
    headHtml: `<th>#</th><th>${tHtml('referrers.domain')}</th><th>${tHtml('referrers.landing')}</th><th>${tHtml('figures.pageviews')}</th><th>${tHtml('chart.share')}</th>`,
    rowHtml: (r, i) => `<td>${r?.domain ? esc(r.domain) : tHtml('referrers.direct')}</td>`
      + `<td class="vlt-td-path">${r?.top_page ? esc(r.top_page) : '—'}</td>`
      + `<td>${fmt(r?.pageviews)}</td><td>${shareCell(shares[i])}</td>`,
    draw: (top) => drawBar('c-ref-bar', top.map((r) => r?.domain || t('referrers.direct')), top.map((r) => r?.pageviews), t('figures.pageviews'), true),
  });
}

const REFERRERS = {
  view: 'referrers',
  endpoint: 'referrers',
  resultsId: RESULTS,
  filterId: 'vlt-ref-filter-btn',
  clearId: 'vlt-ref-clear-btn',
  ...oneSelectFilter({
    key: 'ref_page', id: 'vlt-f-ref-page', choices: (opts) => opts?.pages,
    all: 'referrers.allLanding', name: 'referrers.landingName',
  }),
  params: (filters) => buildReferrersParams(state.period, filters),
  reads: (params) => [['filter-options', { period: state.period }], ['referrers', params]],
  drawResults,
};

export function renderReferrers(container) {
  renderFilteredList(container, REFERRERS);
}
