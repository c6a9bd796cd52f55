// DOM helpers shared by the filterable list views (Pages, Referrers, Campaigns).
import { apiGet, handleApiError } from '../api.js';
import { optionsHtml } from './list-model.js';
import { takeTicket } from './latest-load.js';
import { markFigures } from './stored-first.js';

export function selectHtml(id, choices, current, placeholder) {
  if (!choices || !choices.length) return '';
  return `<select id="${id}">${optionsHtml(choices, current, placeholder)}</select>`;
}

export function filterButtonHtml(id) {
  return `<button type="button" id="${id}" class="vlt-btn vlt-btn-primary">Filter</button>`;
}

// An absent control reads as the fallback.
export function readControl(id, fallback = '') {
  const el = document.getElementById(id);
  return el && el.value !== undefined ? el.value : fallback;
}

// The Clear button sits right after Filter while a filter of the view is applied.
export function syncClearButton(filterId, clearId, show, onClear) {
  const existing = document.getElementById(clearId);
  if (!show) {
    existing?.remove();
    return;
  }
  if (existing) return;
  const filterBtn = document.getElementById(filterId);
  if (!filterBtn) return;
  const btn = document.createElement('button');
  btn.type = 'button';
  btn.id = clearId;
  btn.className = 'vlt-btn vlt-btn-ghost';
  btn.textContent = 'Clear';
  btn.addEventListener('click', onClear);
  filterBtn.after(btn);
}

// The values the controls with these ids show now, to be put back once the bar is drawn again.
export function currentChoices(ids) {
  const choices = {};
  for (const id of ids) {
    const el = document.getElementById(id);
    if (el) choices[id] = el.value;
  }
  return choices;
}

// Puts back the choices a redrawn bar still offers; a value it no longer offers stays as drawn.
export function restoreChoices(choices) {
  for (const [id, value] of Object.entries(choices)) {
    const el = document.getElementById(id);
    if (el && [...el.options].some((o) => o.value === value)) el.value = value;
  }
}

export function placeholderHtml() {
  return '<p class="vlt-field-hint" style="padding:16px 0">Loading…</p>';
}

// A filter change reloads only the results area; the newest load wins, a failure goes to the view.
// Stored figures still awaiting the site give way, mark and all, to the filtered ones.
export function reloadResults(endpoint, resultsId, params, render, container) {
  const area = document.getElementById(resultsId);
  if (area) area.innerHTML = placeholderHtml();
  const fresh = takeTicket(endpoint);
  apiGet(endpoint, params)
    .then((data) => {
      if (!fresh()) return;
      render(data);
      markFigures(container, undefined);
    })
    .catch((err) => { if (fresh()) handleApiError(err, container); });
}

// Results area: empty text, or the chart frame and the table; the chart is drawn after the markup is in.
export function fillResults(resultsId, rows, { emptyHtml, canvasId, headHtml, rowHtml, draw }) {
  const area = document.getElementById(resultsId);
  if (!area) return;
  if (!Array.isArray(rows) || !rows.length) {
    area.innerHTML = `<p class="vlt-empty">${emptyHtml}</p>`;
    return;
  }
  const body = rows.map((row, i) => `<tr><td>${i + 1}</td>${rowHtml(row, i)}</tr>`).join('');
  area.innerHTML = `<div class="vlt-chart-wrap"><canvas id="${canvasId}"></canvas></div>`
    + `<div class="vlt-table-wrap"><table class="vlt-table"><thead><tr>${headHtml}</tr></thead>`
    + `<tbody>${body}</tbody></table></div>`;
  draw(rows.slice(0, 10));
}
