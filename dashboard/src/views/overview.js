// The Overview: four KPI cards, the daily pageviews line and the top-5 pages and referrers.
import { state } from '../state.js';
import { apiGet, handleApiError } from '../api.js';
import { setLoading } from '../ui/screen.js';
import { tmplKpiGrid, drawLine } from '../ui/charts.js';
import { toKpiItems, toDailySeries, buildPagesRows, buildReferrerRows, FAILED_ROW } from './overview-model.js';

const LOADING_ROW = '<tr><td colspan="3" class="vlt-field-hint">Loading…</td></tr>';

function tableCard(title, head, bodyId) {
  return `<div class="vlt-table-card"><h3>${title}</h3><div class="vlt-table-wrap"><table class="vlt-table">` +
    `<thead><tr>${head.map((h) => `<th>${h}</th>`).join('')}</tr></thead>` +
    `<tbody id="${bodyId}">${LOADING_ROW}</tbody></table></div></div>`;
}

function buildMarkup(data) {
  return tmplKpiGrid(toKpiItems(data)) +
    '<div class="vlt-chart-wrap"><canvas id="c-overview-daily"></canvas></div>' +
    '<div class="vlt-grid-2" style="margin-top:20px">' +
    tableCard('Top Pages', ['#', 'Page', 'Views'], 'vlt-ov-pages-body') +
    tableCard('Top Referrers', ['#', 'Domain', 'Visits'], 'vlt-ov-ref-body') +
    '</div>';
}

// A table answer goes only into the body this rendering wrote: once the view is rebuilt
// (a tick, another period) a late answer of the old rendering is dropped.
function fillTable(bodyId, promise, toRows) {
  const body = document.getElementById(bodyId);
  const write = (html) => {
    if (body && body.isConnected) body.innerHTML = html;
  };
  promise.then((data) => write(toRows(data)), () => write(FAILED_ROW));
}

// Settles once the figures are drawn or the failure is shown.
export function renderOverview(container) {
  const period = state.period;
  return apiGet('overview', { period })
    .then((data) => {
      container.innerHTML = buildMarkup(data);
      setLoading(false);
      const series = toDailySeries(data);
      drawLine('c-overview-daily', series.labels, [{ label: 'Pageviews', data: series.values }]);
      fillTable('vlt-ov-pages-body', apiGet('pages', { period, limit: 5 }), buildPagesRows);
      fillTable('vlt-ov-ref-body', apiGet('referrers', { period, limit: 5 }), buildReferrerRows);
    })
    .catch((err) => handleApiError(err, container));
}
