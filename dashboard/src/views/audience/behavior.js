// Behavior: time on page, session depth, and the top entry and exit pages.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { esc } from '../../ui/format.js';
import { fmt } from '../../i18n/formats.js';
import { drawBar, drawDoughnut } from '../../ui/charts.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { t, tHtml } from '../../i18n/i18n.js';
import { bucketWord } from '../../i18n/site-words.js';

function pageRows(list) {
  const rows = Array.isArray(list) ? list : [];
  if (!rows.length) return `<tr><td colspan="3">${tHtml('behavior.noData')}</td></tr>`;
  return rows.map((r, i) => `<tr><td>${i + 1}</td><td class="vlt-td-path">${esc(r?.page)}</td><td>${fmt(r?.count)}</td></tr>`).join('');
}

function tableCard(title, rowsHtml) {
  return `<div class="vlt-table-card"><h3>${title}</h3><div class="vlt-table-wrap"><table class="vlt-table">`
    + `<thead><tr><th>#</th><th>${tHtml('lists.page')}</th><th>${tHtml('figures.sessions')}</th></tr></thead><tbody>${rowsHtml}</tbody></table></div></div>`;
}

function missing(name) {
  return new Error(t('error.noList', { name }));
}

export function renderBehavior(container) {
  const isCurrent = takeTicket('behavior');
  readStoredFirst(container, [['behavior', { period: state.period }]], isCurrent, (data) => {
    if (!Array.isArray(data?.entry_pages)) throw missing('entry_pages');
    const entryRows = pageRows(data.entry_pages);
    const exitRows = pageRows(data.exit_pages);
    container.innerHTML = '<div class="vlt-grid-2">'
      + `<div class="vlt-chart-card"><h3>${tHtml('behavior.time')}</h3><canvas id="c-beh-time"></canvas></div>`
      + `<div class="vlt-chart-card"><h3>${tHtml('behavior.depth')}</h3><canvas id="c-beh-depth"></canvas></div>`
      + '</div><div class="vlt-grid-2">'
      + tableCard(t('behavior.entry'), entryRows) + tableCard(t('behavior.exit'), exitRows)
      + '</div>';
    setLoading(false);
    if (!Array.isArray(data.time_histogram)) throw missing('time_histogram');
    if (!Array.isArray(data.session_depth)) throw missing('session_depth');
    drawBar('c-beh-time', data.time_histogram.map((b) => bucketWord(b?.bucket)), data.time_histogram.map((b) => b?.count), t('figures.sessions'));
    drawDoughnut('c-beh-depth', data.session_depth.map((b) => bucketWord(b?.bucket)), data.session_depth.map((b) => b?.count));
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
