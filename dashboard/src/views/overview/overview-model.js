// Shaping of the Overview's answers into KPI items, chart series and table rows. Pure.
import { esc } from '../../ui/format.js';
import { fmt, fmtSecs, fmtPct } from '../../i18n/formats.js';
import { t, tHtml } from '../../i18n/i18n.js';

export function toKpiItems(data) {
  const d = data || {};
  return [
    { label: t('figures.pageviews'), value: fmt(d.pageviews) },
    { label: t('figures.sessions'), value: fmt(d.sessions) },
    { label: t('figures.avgTimeKpi'), value: fmtSecs(d.avg_time) },
    { label: t('figures.bounceRate'), value: fmtPct(d.bounce_rate) },
  ];
}

// Throws when the daily series is missing, so the view reports it instead of drawing nothing.
export function toDailySeries(data) {
  const daily = data && data.daily;
  if (!Array.isArray(daily)) throw new Error(t('error.noDaily'));
  return {
    labels: daily.map((p) => (p ? p.day : '')),
    values: daily.map((p) => (p ? p.views : null)),
  };
}

function row(rank, text, count) {
  return `<tr><td>${rank}</td><td class="vlt-td-path" title="${esc(text)}">${esc(text)}</td><td>${fmt(count)}</td></tr>`;
}

export const noDataRow = () => `<tr><td colspan="3">${tHtml('woo.noData')}</td></tr>`;
export const failedRow = () => `<tr><td colspan="3">${tHtml('error.couldNotLoad')}</td></tr>`;
// The row as English writes it.
export const NO_DATA_ROW = noDataRow();

export function buildPagesRows(data) {
  const list = data && Array.isArray(data.pages) ? data.pages : [];
  if (!list.length) return noDataRow();
  return list.map((p, i) => row(i + 1, p && p.page, p && p.views)).join('');
}

export function buildReferrerRows(data) {
  const list = data && Array.isArray(data.referrers) ? data.referrers : [];
  if (!list.length) return noDataRow();
  return list.map((r, i) => row(i + 1, (r && r.domain) || t('referrers.direct'), r && r.pageviews)).join('');
}
