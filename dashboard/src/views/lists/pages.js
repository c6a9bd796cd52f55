// Top Pages: filter bar with sorting, bar chart of the first ten pages and the page table.
import { state } from '../../store/state.js';
import { esc, truncate } from '../../ui/format.js';
import { fmt, fmtSecs } from '../../i18n/formats.js';
import { drawBar } from '../../ui/charts.js';
import { buildPagesParams, sortLink } from './list-model.js';
import { selectHtml, readControl, fillResults } from './list-view.js';
import { renderFilteredList } from './filtered-list.js';
import { t, tHtml } from '../../i18n/i18n.js';

const RESULTS = 'vlt-pages-results';

function sortControlsHtml(filters) {
  const opt = (value, label, current) => `<option value="${value}"${value === current ? ' selected' : ''}>${label}</option>`;
  return `<span class="vlt-sort-label">${tHtml('lists.sort')}</span>`
    + `<select id="vlt-f-sort" aria-label="${tHtml('lists.sortBy')}">${opt('views', tHtml('figures.views'), filters.sort)}${opt('avg_time', tHtml('figures.avgTime'), filters.sort)}</select>`
    + `<select id="vlt-f-sort-dir" aria-label="${tHtml('lists.sortDir')}">${opt('desc', tHtml('lists.desc'), filters.sort_dir)}${opt('asc', tHtml('lists.asc'), filters.sort_dir)}</select>`;
}

function drawResults(data, filters, reload) {
  fillResults(RESULTS, data?.pages, {
    emptyHtml: tHtml('pages.empty'),
    canvasId: 'c-pages-bar',
    headHtml: `<th>#</th><th>${tHtml('lists.page')}</th><th>${sortLink('views', t('figures.views'), filters)}</th>`
      + `<th>${sortLink('avg_time', t('figures.avgTime'), filters)}</th>`,
    rowHtml: (p) => `<td class="vlt-td-path">${esc(p?.page)}</td><td>${fmt(p?.views)}</td><td>${fmtSecs(p?.avg_time)}</td>`,
    draw: (top) => drawBar('c-pages-bar', top.map((p) => truncate(p?.page, 40)), top.map((p) => p?.views), t('figures.views'), true),
  });
  document.getElementById(RESULTS)?.querySelectorAll('.vlt-sort-link').forEach((link) => {
    link.addEventListener('click', (ev) => {
      ev.preventDefault();
      filters.sort = link.dataset.field;
      filters.sort_dir = link.dataset.dir;
      reload();
    });
  });
}

const PAGES = {
  view: 'pages',
  endpoint: 'pages',
  resultsId: RESULTS,
  filterId: 'vlt-pages-filter-btn',
  clearId: 'vlt-pages-clear-btn',
  controls: ['vlt-f-path', 'vlt-f-browser', 'vlt-f-os', 'vlt-f-sort', 'vlt-f-sort-dir'],
  defaults: () => ({ path: '', browser: '', os: '', sort: 'views', sort_dir: 'desc' }),
  params: (filters) => buildPagesParams(state.period, filters),
  reads: (params) => [['filter-options', { period: state.period }], ['pages', params]],
  controlsHtml: (filters, opts) => selectHtml('vlt-f-path', opts?.pages, filters.path, t('lists.allPages'), t('lists.page'))
    + selectHtml('vlt-f-browser', opts?.browsers, filters.browser, t('lists.allBrowsers'), t('lists.browser'))
    + selectHtml('vlt-f-os', opts?.os, filters.os, t('lists.allOs'), t('lists.os'))
    + sortControlsHtml(filters),
  offers: (opts) => ({ path: opts?.pages, browser: opts?.browsers, os: opts?.os }),
  readFilters(filters) {
    filters.path = readControl('vlt-f-path');
    filters.browser = readControl('vlt-f-browser');
    filters.os = readControl('vlt-f-os');
    filters.sort = readControl('vlt-f-sort', 'views');
    filters.sort_dir = readControl('vlt-f-sort-dir', 'desc');
  },
  isFiltered: (filters) => Boolean(filters.path || filters.browser || filters.os),
  drawResults,
};

export function renderPages(container) {
  renderFilteredList(container, PAGES);
}
