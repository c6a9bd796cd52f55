// The Overview's markup, written once per site and period; later figures of the same site and
// period go into it in place (text of the cards, data of the one chart), so a refresh builds no
// new markup and no new chart.
import { tmplKpiGrid, drawLineAfterPaint, updateLine } from '../../ui/charts.js';
import { toKpiItems, toDailySeries } from './overview-model.js';
import {
  buildDeltas, alignPrevious, toSpokenChange, hasNoData, buildCompareRange, describeCoverage, PREVIOUS_LINE_STYLE, COMPARE_TEXTS,
} from './compare-model.js';
import { formatAsOf } from '../../ui/as-of.js';
import { notesMarkup, bindNotes, showNotes } from './overview-notes.js';
import { saveOverviewReport } from './overview-report.js';
import { t, tHtml, language } from '../../i18n/i18n.js';

export const CHART_ID = 'c-overview-daily';
function tableCard(title, head, bodyId) {
  return `<div class="vlt-table-card"><h3>${title}</h3><div class="vlt-table-wrap"><table class="vlt-table">` +
    `<thead><tr>${head.map((h) => `<th>${h}</th>`).join('')}</tr></thead>` +
    `<tbody id="${bodyId}"><tr><td colspan="3" class="vlt-field-hint">${tHtml('view.loading')}</td></tr></tbody></table></div></div>`;
}

function buildMarkup(data) {
  const items = toKpiItems(data).map((it) => ({ ...it, extra: '<div class="vlt-kpi-delta" aria-hidden="true"></div><div class="vlt-kpi-delta-spoken vlt-sr-only"></div>' }));
  return '<p id="vlt-ov-as-of" class="vlt-as-of" hidden></p>' +
    tmplKpiGrid(items) +
    '<p id="vlt-ov-coverage" class="vlt-field-hint" hidden></p>' +
    `<div class="vlt-chart-wrap"><canvas id="${CHART_ID}" data-chart-title="${tHtml('overview.daily')}"></canvas></div>` +
    notesMarkup() +
    '<div class="vlt-grid-2" style="margin-top:20px">' +
    tableCard(t('title.pages'), ['#', t('lists.page'), t('figures.views')], 'vlt-ov-pages-body') +
    tableCard(t('overview.topReferrers'), ['#', t('overview.domain'), t('figures.pageviews')], 'vlt-ov-ref-body') +
    '</div>';
}

// True when the container already shows figures of this site and period, in the page's language.
export function hasFrame(container, key) {
  return container.dataset.frame === key + language && !!container.querySelector('#' + CHART_ID);
}

function writeCards(container, data, previous) {
  const items = toKpiItems(data);
  const choice = previous ? previous.choice : undefined;
  const deltas = buildDeltas(data, previous && previous.data, choice);
  container.querySelectorAll('.vlt-kpi-card').forEach((card, i) => {
    const value = card.querySelector('.vlt-kpi-value');
    if (value && items[i]) value.textContent = items[i].value;
    const delta = card.querySelector('.vlt-kpi-delta');
    if (!delta) return;
    delta.hidden = !previous;
    delta.textContent = previous ? deltas[i].text : '';
    delta.dataset.tone = previous ? deltas[i].tone : '';
    // The arrows are not read out well; the sentence beside them is, and a pointer shows it too.
    const sentence = previous ? toSpokenChange(deltas[i], choice) : '';
    delta.title = sentence;
    const spoken = card.querySelector('.vlt-kpi-delta-spoken');
    if (spoken) spoken.textContent = sentence;
  });
  // A site that went live inside the compared period: the cards say "incomplete", this says why.
  const note = container.querySelector('#vlt-ov-coverage');
  if (!note) return;
  note.textContent = previous ? describeCoverage(previous.data, buildCompareRange(data.daily, choice), choice) : '';
  note.hidden = !note.textContent;
}

function writeAsOf(container, asOf) {
  const mark = container.querySelector('#vlt-ov-as-of');
  if (!mark) return;
  mark.hidden = asOf === undefined;
  mark.textContent = asOf === undefined ? '' : formatAsOf(asOf === null ? NaN : asOf);
}

// Draws `data` (an overview answer) with `previous` ({ data, days, choice } or null) for the
// comparison; a year without a visit draws no line, only its cards say so.
// `asOf`: when a stored copy was kept (null: unknown), undefined for the site's own answer.
// Returns true when the frame was written afresh (its tables show "Loading…"). Throws when the
// answer has no daily series, before anything is written. `siteId`: whose notes are shown.
export function drawFigures(container, key, data, previous, asOf, siteId) {
  const series = toDailySeries(data);
  const datasets = [{ label: t('figures.pageviews'), data: series.values }];
  if (previous && Array.isArray(previous.data && previous.data.daily) && !hasNoData(previous.data, previous.choice)) {
    const values = alignPrevious(data.daily, previous.data && previous.data.daily, previous.days);
    const { line } = COMPARE_TEXTS[previous.choice] || COMPARE_TEXTS.previous;
    datasets.push({ label: line, data: values, style: PREVIOUS_LINE_STYLE });
  }
  const fresh = !hasFrame(container, key);
  if (fresh) {
    container.innerHTML = buildMarkup(data);
    container.dataset.frame = key + language;
    bindNotes(container, { onReport: saveOverviewReport });
  }
  writeCards(container, data, previous);
  writeAsOf(container, asOf);
  const marks = showNotes(container, { siteId, labels: series.labels, chartId: CHART_ID });
  if (fresh || !updateLine(CHART_ID, series.labels, datasets, marks)) drawLineAfterPaint(CHART_ID, series.labels, datasets, marks);
  return fresh;
}
