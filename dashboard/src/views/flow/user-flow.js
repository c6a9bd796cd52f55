// User Flow: filter bar, flow KPIs, and the Path Explorer / Journey Table toggle.
import { state, activeSite } from '../../store/state.js';
import { apiGet } from '../../api/cached-reads.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { fmt, esc } from '../../ui/format.js';
import { tmplKpiGrid } from '../../ui/charts.js';
import { optionsHtml } from '../lists/list-model.js';
import { buildFlowKpis, buildFlowParams, readMinSessions, readSteps } from './flow-model.js';
import { initPathExplorer } from './flow-explorer.js';
import { placeholderHtml, readControl } from '../lists/list-view.js';
import { takeTicket } from '../latest-load.js';
import { t, tHtml } from '../../i18n/i18n.js';

const STEP_CHOICES = [2, 3, 4, 5];

function barHtml(sources, pages, filters) {
  let html = '<div class="vlt-filter-bar">';
  if (sources.length) {
    html += `<select id="vlt-uf-source" aria-label="${tHtml('flow.source')}">${optionsHtml(sources.map(String), filters.entry_source, t('flow.allSources'))}</select>`;
  }
  if (pages.length) html += `<select id="vlt-uf-focus" aria-label="${tHtml('flow.focus')}">${optionsHtml(pages, filters.focus_page, t('lists.allPages'))}</select>`;
  html += `<label style="font-size:13px;display:flex;align-items:center;gap:4px;white-space:nowrap">${tHtml('flow.minSessions')}`
    + `<input type="number" id="vlt-uf-min" value="${filters.min_sessions}" min="1" max="999" style="width:58px;`
    + 'padding:6px;border:1px solid var(--vlt-border);border-radius:var(--vlt-radius);font-size:13px;'
    + 'color:var(--vlt-text);background:var(--vlt-surface);margin-left:4px"></label>'
    + `<select id="vlt-uf-steps" aria-label="${tHtml('flow.steps')}">${STEP_CHOICES.map((n) => `<option value="${n}"${n === filters.steps ? ' selected' : ''}>${tHtml('flow.stepCount', { n })}</option>`).join('')}</select>`
    + `<button type="button" id="vlt-uf-filter-btn" class="vlt-btn vlt-btn-primary">${tHtml('lists.filter')}</button></div>`;
  return html;
}

function journeyHtml(data) {
  const rows = Array.isArray(data?.rows) ? data.rows : [];
  if (!rows.length) return `<p class="vlt-empty">${tHtml('flow.noJourney')}</p>`;
  return `<div class="vlt-table-wrap"><table class="vlt-table"><thead><tr><th>${tHtml('flow.from')}</th><th>${tHtml('flow.to')}</th>`
    + `<th>${tHtml('flow.transitions')}</th></tr></thead><tbody>`
    + rows.map((r) => `<tr><td class="vlt-td-path">${esc(r?.from_page)}</td><td class="vlt-td-path">${esc(r?.to_page)}</td>`
      + `<td>${fmt(r?.count)}</td></tr>`).join('')
    + '</tbody></table></div>';
}

export function renderUserFlow(container) {
  const filters = { entry_source: '', focus_page: '', min_sessions: 1, steps: 4 };
  let activeView = 'explorer';
  const isCurrent = takeTicket('user-flow');

  function showView(pathData) {
    const area = document.getElementById('vlt-uf-view');
    if (!area) return;
    for (const [id, name] of [['vlt-uf-btn-explorer', 'explorer'], ['vlt-uf-btn-journey', 'journey']]) {
      const btn = document.getElementById(id);
      if (btn) btn.className = `vlt-btn ${activeView === name ? 'vlt-btn-primary' : 'vlt-btn-ghost'}`;
    }
    if (activeView === 'explorer') {
      takeTicket('user-flow-journey'); // a journey answer still on its way must not cover the explorer
      area.innerHTML = '<div class="vlt-flow-chart"></div>';
      initPathExplorer(area.firstElementChild, pathData);
      return;
    }
    area.innerHTML = placeholderHtml();
    const fresh = takeTicket('user-flow-journey');
    const write = (html) => {
      const target = document.getElementById('vlt-uf-view');
      if (fresh() && target) target.innerHTML = html;
    };
    apiGet(activeSite(), 'user-flow/journey', { period: state.period, limit: 100 })
      .then((data) => write(journeyHtml(data)))
      .catch(() => write(`<p class="vlt-empty">${tHtml('flow.journeyFailed')}</p>`));
  }

  function renderUFContent(content, data) {
    const kpis = buildFlowKpis(data);
    if (!kpis.stepCount) {
      content.innerHTML = `<p class="vlt-empty">${tHtml('flow.noPaths')}</p>`;
      return;
    }
    content.innerHTML = tmplKpiGrid([
      { label: t('flow.tracked'), value: fmt(kpis.total) },
      { label: t('flow.entryPages'), value: fmt(kpis.entryPages) },
      { label: t('flow.stepsInFlow'), value: String(kpis.stepCount) },
      { label: t('flow.exitRate'), value: kpis.exitRate },
    ]) + '<div class="vlt-view-toggle">'
      + `<button type="button" id="vlt-uf-btn-explorer" class="vlt-btn">${tHtml('flow.explorer')}</button>`
      + `<button type="button" id="vlt-uf-btn-journey" class="vlt-btn">${tHtml('flow.journey')}</button>`
      + '</div><div id="vlt-uf-view"></div>';
    const pick = (name) => () => { activeView = name; showView(data); };
    document.getElementById('vlt-uf-btn-explorer').addEventListener('click', pick('explorer'));
    document.getElementById('vlt-uf-btn-journey').addEventListener('click', pick('journey'));
    showView(data);
  }

  function loadPathFlow() {
    const content = document.getElementById('vlt-uf-content');
    if (!content) return;
    content.innerHTML = placeholderHtml();
    const fresh = takeTicket('user-flow-flow');
    apiGet(activeSite(), 'user-flow', buildFlowParams(state.period, filters))
      .then((data) => {
        const target = document.getElementById('vlt-uf-content');
        if (fresh() && target) renderUFContent(target, data);
      })
      .catch((err) => {
        if (fresh()) handleApiError(err, document.getElementById('vlt-uf-content'));
      });
  }

  function onFilter() {
    filters.entry_source = readControl('vlt-uf-source');
    filters.focus_page = readControl('vlt-uf-focus');
    filters.min_sessions = readMinSessions(readControl('vlt-uf-min'));
    filters.steps = readSteps(readControl('vlt-uf-steps'));
    loadPathFlow();
  }

  const period = { period: state.period };
  const site = activeSite();
  Promise.all([apiGet(site, 'user-flow/sources', period), apiGet(site, 'filter-options', period)])
    .then(([src, opts]) => {
      if (!isCurrent()) return;
      const sources = Array.isArray(src?.sources) ? src.sources : [];
      const pages = Array.isArray(opts?.pages) ? opts.pages : [];
      container.innerHTML = `${barHtml(sources, pages, filters)}<div id="vlt-uf-content"></div>`;
      document.getElementById('vlt-uf-filter-btn').addEventListener('click', onFilter);
      setLoading(false);
      loadPathFlow();
    }, () => {
      if (!isCurrent()) return;
      container.innerHTML = '<div id="vlt-uf-content"></div>';
      setLoading(false);
      loadPathFlow();
    });
}
