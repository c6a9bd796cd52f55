// Pure shaping shared by the filterable list views: select options, share column, request parameters.
import { esc } from '../../ui/format.js';
import { fmtShare } from '../../i18n/formats.js';

// An option item is a plain string (value and label) or {value, label}.
export function optionValue(item) {
  return item !== null && typeof item === 'object' ? item.value : item;
}

export function optionLabel(item) {
  return item !== null && typeof item === 'object' ? item.label : item;
}

export function optionsHtml(arr, current, placeholder) {
  let html = `<option value="">${esc(placeholder)}</option>`;
  for (const item of arr || []) {
    const value = optionValue(item);
    const selected = value === current ? ' selected' : '';
    html += `<option value="${esc(value)}"${selected}>${esc(optionLabel(item))}</option>`;
  }
  return html;
}

// Options without a placeholder (the Heatmap picker selects its first page).
export function plainOptionsHtml(arr) {
  return (arr || [])
    .map((item) => `<option value="${esc(optionValue(item))}">${esc(optionLabel(item))}</option>`)
    .join('');
}

// Shares of the listed rows only; one decimal, or the bare 0 when nothing was counted.
export function buildShares(rows, field) {
  const list = rows || [];
  const total = list.reduce((sum, row) => sum + (Number(row?.[field]) || 0), 0);
  return list.map((row) => (total === 0 ? '0' : ((Number(row?.[field]) || 0) / total * 100).toFixed(1)));
}

export function shareCell(share) {
  return `<div class="vlt-bar-cell"><div class="vlt-bar-fill" style="width:${share}%"></div>`
    + `<span>${fmtShare(share)}</span></div>`;
}

// Distinct non-empty mediums in order of first appearance.
export function distinctMediums(campaigns) {
  const seen = [];
  for (const row of Array.isArray(campaigns) ? campaigns : []) {
    const medium = row?.medium;
    if (medium && !seen.includes(medium)) seen.push(medium);
  }
  return seen;
}

export function buildPagesParams(period, filters) {
  const params = { period, limit: 100, sort: filters.sort, sort_dir: filters.sort_dir };
  for (const key of ['path', 'browser', 'os']) if (filters[key]) params[key] = filters[key];
  return params;
}

export function buildReferrersParams(period, filters) {
  const params = { period, limit: 100 };
  if (filters.ref_page) params.ref_page = filters.ref_page;
  return params;
}

export function buildCampaignsParams(period, filters) {
  const params = { period, limit: 100 };
  if (filters.medium) params.medium = filters.medium;
  return params;
}

// Header link: a click applies asc only on the current column while it is descending.
export function sortLink(field, label, filters) {
  const current = filters.sort === field;
  const dir = current && filters.sort_dir === 'desc' ? 'asc' : 'desc';
  const arrow = current ? (filters.sort_dir === 'asc' ? ' ↑' : ' ↓') : '';
  return `<a href="#" class="vlt-sort-link" data-field="${esc(field)}" data-dir="${dir}">${esc(label)}${arrow}</a>`;
}

export function campaignChartLabel(row) {
  return row?.campaign || row?.source || '?';
}
