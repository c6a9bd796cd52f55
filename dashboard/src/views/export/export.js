// Export: a small form that fetches the site's export file and saves it through a link download.
import { state, activeSite } from '../../store/state.js';
import { siteAddress } from '../../api/api-url.js';
import { fetchExport, AuthError } from '../../api/api.js';
import { setLoading, showLogin } from '../../ui/screen.js';
import {
  PERIOD_LABELS, DATA_TYPES, initialExportPeriod, readExportChoice, buildExportUrl, exportFileName, buildJsonExport,
} from './export-model.js';
import { notesExportMarkup, bindNotesExport } from './export-notes.js';
import { t, tHtml } from '../../i18n/i18n.js';

const options = (list, current) => list
  .map(([value, label]) => `<option value="${value}"${value === current ? ' selected' : ''}>${tHtml(label)}</option>`).join('');

function formHtml(period) {
  return `<div class="vlt-chart-card vlt-export-form"><h3>${tHtml('export.title')}</h3>`
    + `<div class="vlt-form-row"><label class="vlt-filter-label" for="vlt-exp-type">${tHtml('export.dataType')}</label>`
    + `<select id="vlt-exp-type">${options(DATA_TYPES, 'pageviews')}</select></div>`
    + `<div class="vlt-form-row"><label class="vlt-filter-label" for="vlt-exp-period">${tHtml('export.dateRange')}</label>`
    + `<select id="vlt-exp-period">${options(PERIOD_LABELS, period)}</select>`
    + `<div id="vlt-exp-custom-dates" class="vlt-custom-dates"${period === 'custom' ? ' style="display:flex"' : ' style="display:none"'}>`
    + `<input type="date" id="vlt-exp-date-from" placeholder="${tHtml('topbar.from')}">`
    + `<span style="color:var(--vlt-muted);font-size:13px">${tHtml('export.to')}</span>`
    + `<input type="date" id="vlt-exp-date-to" placeholder="${tHtml('topbar.to')}"></div></div>`
    + '<div style="display:flex;gap:8px;flex-wrap:wrap;margin-top:8px">'
    + `<button type="button" id="vlt-export-csv" class="vlt-btn vlt-btn-primary">${tHtml('export.csv')}</button>`
    + `<button type="button" id="vlt-export-json" class="vlt-btn vlt-btn-ghost">${tHtml('export.json')}</button></div>`
    + '<p id="vlt-export-status" class="vlt-field-hint" style="margin-top:10px"></p></div>';
}

function saveBlob(blob, fileName) {
  const href = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = href;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Revoked on the next turn: WebKit reads the blob after the click handler has returned.
  setTimeout(() => URL.revokeObjectURL(href), 1000);
}

function setBusy(form, busy, status) {
  for (const btn of form.querySelectorAll('#vlt-export-csv, #vlt-export-json')) btn.disabled = busy;
  const line = form.querySelector('#vlt-export-status');
  if (line) line.textContent = status;
}

export async function doExport(form, format) {
  const value = (sel) => form.querySelector(sel)?.value;
  const choice = readExportChoice({
    dataType: value('#vlt-exp-type'), period: value('#vlt-exp-period'),
    dateFrom: value('#vlt-exp-date-from'), dateTo: value('#vlt-exp-date-to'),
  });
  setBusy(form, true, t('export.preparing'));
  const site = activeSite();
  const url = buildExportUrl(siteAddress(site), format, choice);
  try {
    const res = await fetchExport(site, url);
    const blob = format === 'csv'
      ? await res.blob()
      : new Blob([buildJsonExport(await res.text())], { type: 'application/json' });
    saveBlob(blob, exportFileName(format, choice));
    setBusy(form, false, t('export.started'));
  } catch (err) {
    if (err instanceof AuthError) {
      setBusy(form, false, '');
      showLogin();
      return;
    }
    setBusy(form, false, t('export.failed'));
  }
}

export function renderExport(container) {
  container.innerHTML = formHtml(initialExportPeriod(state.period));
  const form = container.querySelector('.vlt-export-form');
  const dates = form.querySelector('#vlt-exp-custom-dates');
  form.querySelector('#vlt-exp-period').addEventListener('change', (ev) => {
    dates.style.display = ev.target.value === 'custom' ? 'flex' : 'none';
  });
  form.querySelector('#vlt-export-csv').addEventListener('click', () => doExport(form, 'csv'));
  form.querySelector('#vlt-export-json').addEventListener('click', () => doExport(form, 'json'));
  container.insertAdjacentHTML('beforeend', notesExportMarkup());
  bindNotesExport(container, saveBlob);
  setLoading(false);
}
