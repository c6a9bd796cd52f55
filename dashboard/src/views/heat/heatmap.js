// Heatmap: page picker, the painted click canvas with its tooltip, and the page's top clicked elements.
import { state, activeSite } from '../../store/state.js';
import { apiGet } from '../../api/cached-reads.js';
import { setLoading } from '../../ui/screen.js';
import { esc } from '../../ui/format.js';
import { plainOptionsHtml } from '../lists/list-model.js';
import { clickTable, buildHeatmapSummary } from './click-model.js';
import { totalWeight, interactionsText, CANVAS_W, CANVAS_H } from './heat-paint.js';
import { drawCanvas, bindHotspotTooltip } from './heat-canvas.js';
import { placeholderHtml } from '../lists/list-view.js';
import { takeTicket } from '../latest-load.js';
import { t, tHtml } from '../../i18n/i18n.js';

const RESULTS = 'vlt-hm-results';

function pickerHtml() {
  return `<div class="vlt-chart-card"><h3>${tHtml('heat.title')}</h3>`
    + '<div style="display:flex;gap:8px;align-items:center;flex-wrap:wrap">'
    + `<label for="vlt-hm-page" style="font-size:13px;font-weight:600;flex-shrink:0">${tHtml('heat.page')}</label>`
    + '<select id="vlt-hm-page" style="flex:1;min-width:160px;padding:8px 10px;border:1px solid var(--vlt-border);'
    + 'border-radius:var(--vlt-radius);font-size:13px;color:var(--vlt-text);background:var(--vlt-surface)">'
    + `<option value="/">${tHtml('view.loading')}</option></select></div></div>`
    + `<div id="${RESULTS}"></div>`;
}

function pageList(opts) {
  const nonEmpty = (list) => Array.isArray(list) && list.length > 0;
  if (nonEmpty(opts?.heatmap_pages)) return opts.heatmap_pages;
  if (nonEmpty(opts?.pages)) return opts.pages;
  return ['/'];
}

function noticeHtml(inner) {
  return `<div class="vlt-chart-card" style="margin-top:16px"><p class="vlt-empty">${inner}</p></div>`;
}

function resultsHtml(path, points, clicks) {
  return '<div class="vlt-chart-card vlt-hm-card">'
    + `<div class="vlt-hm-head"><span class="vlt-hm-path">${esc(path)}</span>`
    + `<span class="vlt-hm-meta">${interactionsText(totalWeight(points))}</span></div>`
    + '<div class="vlt-hm-body"><div class="vlt-hm-canvas-wrap">'
    + `<canvas id="c-heatmap" width="${CANVAS_W}" height="${CANVAS_H}" role="img" aria-label="${esc(buildHeatmapSummary(path, totalWeight(points), clicks))}"></canvas>`
    + '<div id="vlt-hm-tip" class="vlt-hm-tip" style="display:none"></div>'
    + `<div class="vlt-hm-legend"><span>${tHtml('heat.low')}</span><div class="vlt-hm-legend-bar"></div><span>${tHtml('heat.high')}</span></div>`
    + `</div><div class="vlt-hm-table-wrap"><div class="vlt-hm-table-title">${tHtml('heat.top')}</div>`
    + `${clickTable(clicks)}</div></div></div>`;
}

export function loadHeatmap() {
  const select = document.getElementById('vlt-hm-page');
  const path = (select && select.value) || '/';
  const area = document.getElementById(RESULTS);
  if (area) area.innerHTML = placeholderHtml();
  const isCurrent = takeTicket('heatmap-results');
  const params = { period: state.period, page: path };
  const site = activeSite();
  return Promise.all([apiGet(site, 'heatmap', params), apiGet(site, 'clicks', { ...params })])
    .then(([heat, clickData]) => {
      const target = document.getElementById(RESULTS);
      if (!isCurrent() || !target) return;
      const points = Array.isArray(heat) ? heat : [];
      const clicks = Array.isArray(clickData?.clicks) ? clickData.clicks : [];
      if (!points.length && !clicks.length) {
        target.innerHTML = noticeHtml(tHtml('heat.noData', { page: `<code>${esc(path)}</code>` }));
        return;
      }
      target.innerHTML = resultsHtml(path, points, clicks);
      const canvas = document.getElementById('c-heatmap');
      drawCanvas(canvas, points);
      bindHotspotTooltip(canvas, points);
    })
    .catch(() => {
      const target = document.getElementById(RESULTS);
      if (isCurrent() && target) target.innerHTML = noticeHtml(tHtml('heat.failed'));
    });
}

export function renderHeatmap(container) {
  const isCurrent = takeTicket('heatmap');
  container.innerHTML = pickerHtml();
  const select = container.querySelector('#vlt-hm-page');
  const start = () => {
    if (!isCurrent()) return;
    select.addEventListener('change', loadHeatmap);
    setLoading(false);
    loadHeatmap();
  };
  apiGet(activeSite(), 'filter-options', { period: state.period })
    .then((opts) => { select.innerHTML = plainOptionsHtml(pageList(opts)); })
    .catch(() => { select.innerHTML = plainOptionsHtml(['/']); })
    .then(start);
}
