// Shaping of the Overview's answers into KPI items, chart series and table rows. Pure.
import { fmt, fmtSecs, fmtPct, esc } from '../../ui/format.js';

export function toKpiItems(data) {
  const d = data || {};
  return [
    { label: 'Pageviews', value: fmt(d.pageviews) },
    { label: 'Sessions', value: fmt(d.sessions) },
    { label: 'Avg. Time', value: fmtSecs(d.avg_time) },
    { label: 'Bounce Rate', value: fmtPct(d.bounce_rate) },
  ];
}

// Throws when the daily series is missing, so the view reports it instead of drawing nothing.
export function toDailySeries(data) {
  const daily = data && data.daily;
  if (!Array.isArray(daily)) throw new Error('the answer holds no daily figures');
  return {
    labels: daily.map((p) => (p ? p.day : '')),
    values: daily.map((p) => (p ? p.views : null)),
  };
}

function row(rank, text, count) {
  return `<tr><td>${rank}</td><td class="vlt-td-path" title="${esc(text)}">${esc(text)}</td><td>${fmt(count)}</td></tr>`;
}

export const NO_DATA_ROW = '<tr><td colspan="3">No data.</td></tr>';
export const FAILED_ROW = '<tr><td colspan="3">Could not load.</td></tr>';

export function buildPagesRows(data) {
  const list = data && Array.isArray(data.pages) ? data.pages : [];
  if (!list.length) return NO_DATA_ROW;
  return list.map((p, i) => row(i + 1, p && p.page, p && p.views)).join('');
}

export function buildReferrerRows(data) {
  const list = data && Array.isArray(data.referrers) ? data.referrers : [];
  if (!list.length) return NO_DATA_ROW;
  return list.map((r, i) => row(i + 1, (r && r.domain) || '(direct)', r && r.pageviews)).join('');
}
