// Top Pages: filter bar with sorting, bar chart of the first ten pages and the page table.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { fmt, fmtSecs, esc, truncate } from '../../ui/format.js';
import { drawBar } from '../../ui/charts.js';
import { buildPagesParams, sortLink } from './list-model.js';
import {
  selectHtml, filterButtonHtml, readControl, syncClearButton, fillResults, reloadResults, barWriter,
} from './list-view.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { keptFilters, forgetFilters, dropUnoffered } from './kept-filters.js';

const RESULTS = 'vlt-pages-results';
const CONTROLS = ['vlt-f-path', 'vlt-f-browser', 'vlt-f-os', 'vlt-f-sort', 'vlt-f-sort-dir'];

function defaults() {
  return { path: '', browser: '', os: '', sort: 'views', sort_dir: 'desc' };
}

function sortControlsHtml(filters) {
  const opt = (value, label, current) => `<option value="${value}"${value === current ? ' selected' : ''}>${label}</option>`;
  return '<span class="vlt-sort-label">Sort:</span>'
    + `<select id="vlt-f-sort" aria-label="Sort by">${opt('views', 'Views', filters.sort)}${opt('avg_time', 'Avg Time', filters.sort)}</select>`
    + `<select id="vlt-f-sort-dir" aria-label="Sort direction">${opt('desc', '↓ Desc', filters.sort_dir)}${opt('asc', '↑ Asc', filters.sort_dir)}</select>`;
}

export function renderPages(container) {
  const filters = keptFilters('pages', defaults);
  const buildParams = () => buildPagesParams(state.period, filters);
  const isCurrent = takeTicket('pages');

  function renderResults(data) {
    fillResults(RESULTS, data?.pages, {
      emptyHtml: 'No page data for the selected filters.',
      canvasId: 'c-pages-bar',
      headHtml: `<th>#</th><th>Page</th><th>${sortLink('views', 'Views', filters)}</th>`
        + `<th>${sortLink('avg_time', 'Avg Time', filters)}</th>`,
      rowHtml: (p) => `<td class="vlt-td-path">${esc(p?.page)}</td><td>${fmt(p?.views)}</td><td>${fmtSecs(p?.avg_time)}</td>`,
      draw: (top) => drawBar('c-pages-bar', top.map((p) => truncate(p?.page, 40)), top.map((p) => p?.views), 'Views', true),
    });
    document.getElementById(RESULTS)?.querySelectorAll('.vlt-sort-link').forEach((link) => {
      link.addEventListener('click', (ev) => {
        ev.preventDefault();
        filters.sort = link.dataset.field;
        filters.sort_dir = link.dataset.dir;
        reloadList();
      });
    });
  }

  function reloadList() {
    reloadResults('pages', RESULTS, buildParams(), renderResults, container);
  }

  function onFilter() {
    filters.path = readControl('vlt-f-path');
    filters.browser = readControl('vlt-f-browser');
    filters.os = readControl('vlt-f-os');
    filters.sort = readControl('vlt-f-sort', 'views');
    filters.sort_dir = readControl('vlt-f-sort-dir', 'desc');
    showClear();
    reloadList();
  }

  function showClear() {
    syncClearButton('vlt-pages-filter-btn', 'vlt-pages-clear-btn', Boolean(filters.path || filters.browser || filters.os), () => {
      forgetFilters('pages');
      renderPages(container);
    });
  }

  // A choice made in the stored bar before the site answered stays chosen in the site's bar.
  const writeBar = barWriter(container, CONTROLS);
  let offered = null;
  readStoredFirst(container, [['filter-options', { period: state.period }], ['pages', buildParams()]], isCurrent, (opts, data) => {
    writeBar('<div class="vlt-filter-bar">'
      + selectHtml('vlt-f-path', opts?.pages, filters.path, 'All Pages', 'Page')
      + selectHtml('vlt-f-browser', opts?.browsers, filters.browser, 'All Browsers', 'Browser')
      + selectHtml('vlt-f-os', opts?.os, filters.os, 'All OS', 'Operating system')
      + sortControlsHtml(filters)
      + filterButtonHtml('vlt-pages-filter-btn')
      + `</div><div id="${RESULTS}"></div>`);
    document.getElementById('vlt-pages-filter-btn').addEventListener('click', onFilter);
    showClear();
    renderResults(data);
    setLoading(false);
    offered = { path: opts?.pages, browser: opts?.browsers, os: opts?.os };
  }).then(() => {
    // Kept filters the site's new options no longer offer fall back to "All …".
    if (!isCurrent() || !offered || !dropUnoffered(filters, offered)) return;
    showClear();
    reloadList();
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
