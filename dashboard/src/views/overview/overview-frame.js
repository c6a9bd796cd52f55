// The Overview's markup, written once per site and period; later figures of the same site and
// period go into it in place (text of the cards, data of the one chart), so a refresh builds no
// new markup and no new chart.
import { tmplKpiGrid, drawLineAfterPaint, updateLine } from '../../ui/charts.js';
import { toKpiItems, toDailySeries } from './overview-model.js';
import { buildDeltas, alignPrevious } from './compare-model.js';
import { formatAsOf } from '../../ui/as-of.js';

export const CHART_ID = 'c-overview-daily';
const LOADING_ROW = '<tr><td colspan="3" class="vlt-field-hint">Loading…</td></tr>';
const PREVIOUS_STYLE = { borderDash: [6, 4], fill: false, pointRadius: 0, borderWidth: 1.5 };

function tableCard(title, head, bodyId) {
  return `<div class="vlt-table-card"><h3>${title}</h3><div class="vlt-table-wrap"><table class="vlt-table">` +
    `<thead><tr>${head.map((h) => `<th>${h}</th>`).join('')}</tr></thead>` +
    `<tbody id="${bodyId}">${LOADING_ROW}</tbody></table></div></div>`;
}

function buildMarkup(data) {
  const items = toKpiItems(data).map((it) => ({ ...it, extra: '<div class="vlt-kpi-delta"></div>' }));
  return '<p id="vlt-ov-as-of" class="vlt-as-of" hidden></p>' +
    tmplKpiGrid(items) +
    `<div class="vlt-chart-wrap"><canvas id="${CHART_ID}"></canvas></div>` +
    '<div class="vlt-grid-2" style="margin-top:20px">' +
    tableCard('Top Pages', ['#', 'Page', 'Views'], 'vlt-ov-pages-body') +
    tableCard('Top Referrers', ['#', 'Domain', 'Visits'], 'vlt-ov-ref-body') +
    '</div>';
}

// True when the container already shows figures of this site and period.
export function hasFrame(container, key) {
  return container.dataset.frame === key && !!container.querySelector('#' + CHART_ID);
}

function writeCards(container, data, previous) {
  const items = toKpiItems(data);
  const deltas = buildDeltas(data, previous && previous.data);
  container.querySelectorAll('.vlt-kpi-card').forEach((card, i) => {
    const value = card.querySelector('.vlt-kpi-value');
    if (value && items[i]) value.textContent = items[i].value;
    const delta = card.querySelector('.vlt-kpi-delta');
    if (!delta) return;
    delta.hidden = !previous;
    delta.textContent = previous ? deltas[i].text : '';
    delta.dataset.tone = previous ? deltas[i].tone : '';
  });
}

function writeAsOf(container, asOf) {
  const mark = container.querySelector('#vlt-ov-as-of');
  if (!mark) return;
  mark.hidden = asOf === undefined;
  mark.textContent = asOf === undefined ? '' : formatAsOf(asOf === null ? NaN : asOf);
}

// Draws `data` (an overview answer) with `previous` ({ data, days } or null) for the comparison.
// `asOf`: when a stored copy was kept (null: unknown), undefined for the site's own answer.
// Returns true when the frame was written afresh (its tables show "Loading…"). Throws when the
// answer has no daily series, before anything is written.
export function drawFigures(container, key, data, previous, asOf) {
  const series = toDailySeries(data);
  const datasets = [{ label: 'Pageviews', data: series.values }];
  if (previous && Array.isArray(previous.data && previous.data.daily)) {
    const values = alignPrevious(data.daily, previous.data && previous.data.daily, previous.days);
    datasets.push({ label: 'Previous period', data: values, style: PREVIOUS_STYLE });
  }
  const fresh = !hasFrame(container, key);
  if (fresh) {
    container.innerHTML = buildMarkup(data);
    container.dataset.frame = key;
  }
  writeCards(container, data, previous);
  writeAsOf(container, asOf);
  if (fresh || !updateLine(CHART_ID, series.labels, datasets)) drawLineAfterPaint(CHART_ID, series.labels, datasets);
  return fresh;
}
