// DOM helpers shared by the filterable list views (Pages, Referrers, Campaigns).
import { apiGet } from '../../api/cached-reads.js';
import { activeSite } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { optionsHtml } from './list-model.js';
import { esc } from '../../ui/format.js';
import { takeTicket } from '../latest-load.js';
import { markFigures } from '../stored-first.js';
import { t, tHtml } from '../../i18n/i18n.js';

// name: what the select chooses, for screen readers (the placeholder option is no name).
export function selectHtml(id, choices, current, placeholder, name) {
  if (!choices || !choices.length) return '';
  return `<select id="${id}" aria-label="${esc(name)}">${optionsHtml(choices, current, placeholder)}</select>`;
}

// The filter fields of a list whose bar holds one select: `key` in the filters, the select's `id`,
// `choices(...answers)` what it offers, `all` and `name` the message keys of "All …" and its label.
export function oneSelectFilter({ key, id, choices, all, name }) {
  return {
    controls: [id],
    defaults: () => ({ [key]: '' }),
    controlsHtml: (filters, ...answers) => selectHtml(id, choices(...answers), filters[key], t(all), t(name)),
    offers: (...answers) => ({ [key]: choices(...answers) }),
    readFilters(filters) {
      filters[key] = readControl(id);
    },
    isFiltered: (filters) => Boolean(filters[key]),
  };
}

export function filterButtonHtml(id) {
  return `<button type="button" id="${id}" class="vlt-btn vlt-btn-primary">${tHtml('lists.filter')}</button>`;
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
  btn.textContent = t('lists.clear');
  btn.addEventListener('click', onClear);
  filterBtn.after(btn);
}

// For one drawing of a view: `write(html)` puts the filter bar (and the results area) into
// `container`; from the second time on (stored figures first, then the site's) the values the user
// had chosen in the controls `ids` are put back where the new bar still offers them.
export function barWriter(container, ids) {
  let written = false;
  return function write(html) {
    const chosen = [];
    for (const id of written ? ids : []) {
      const el = document.getElementById(id);
      if (el) chosen.push([id, el.value]);
    }
    container.innerHTML = html;
    written = true;
    for (const [id, value] of chosen) {
      const el = document.getElementById(id);
      if (el && [...el.options].some((o) => o.value === value)) el.value = value;
    }
  };
}

export function placeholderHtml() {
  return `<p class="vlt-field-hint" style="padding:16px 0">${tHtml('view.loading')}</p>`;
}

// A filter change reloads only the results area; the newest load wins, a failure goes to the view.
// Stored figures still awaiting the site give way, mark and all, to the filtered ones.
export function reloadResults(endpoint, resultsId, params, render, container) {
  const area = document.getElementById(resultsId);
  if (area) area.innerHTML = placeholderHtml();
  const fresh = takeTicket(endpoint);
  apiGet(activeSite(), endpoint, params)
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
