// Screens, views, period and auto-refresh, the navigation drawer and sign-out.
import { state, clearCache, KEYS } from './state.js';
import { writeText } from './storage.js';
import { isDesktopShell } from './desktop.js';
import { handleApiError } from './api.js';
import { hasActiveSite, bindSiteSwitcher, clearAllSites } from './sites.js';
import { checkPluginVersion } from './version-sync.js';
import { renderOverview } from './views/overview.js';
import { renderPages } from './views/pages.js';
import { renderAudience } from './views/audience.js';
import { renderReferrers } from './views/referrers.js';
import { renderBehavior } from './views/behavior.js';
import { renderCampaigns } from './views/campaigns.js';
import { renderUserFlow } from './views/user-flow.js';
import { renderClicks } from './views/clicks.js';
import { renderHeatmap } from './views/heatmap.js';
import { renderExport } from './views/export.js';
import { renderWoocommerce } from './views/woocommerce.js';
import { renderInstall } from './views/install.js';
import { renderAiSettings } from './views/ai-settings.js';
import { renderAiChat } from './views/ai-chat.js';

export const VIEWS = {
  overview: { title: 'Overview', render: renderOverview },
  pages: { title: 'Top Pages', render: renderPages },
  audience: { title: 'Audience', render: renderAudience },
  referrers: { title: 'Referrers', render: renderReferrers },
  behavior: { title: 'Behavior', render: renderBehavior },
  campaigns: { title: 'Campaigns', render: renderCampaigns },
  'user-flow': { title: 'User Flow', render: renderUserFlow },
  clicks: { title: 'Click Tracking', render: renderClicks },
  heatmap: { title: 'Heatmap', render: renderHeatmap },
  export: { title: 'Export', render: renderExport },
  woocommerce: { title: 'WooCommerce', render: renderWoocommerce },
  install: { title: 'Install', render: renderInstall },
  'ai-settings': { title: 'AI Settings', render: renderAiSettings },
  'ai-chat': { title: 'AI Assistant', render: renderAiChat },
};

const REFRESH_OVERVIEW_MS = 30000;
const REFRESH_OTHER_MS = 60000;

const byId = (id) => document.getElementById(id);
const viewOf = (name) => (Object.prototype.hasOwnProperty.call(VIEWS, name) ? VIEWS[name] : null);

export function setLoading(on) {
  const el = byId('vlt-loading');
  if (el) el.hidden = !on;
}

export function showLogin() {
  byId('vlt-login').hidden = false;
  byId('vlt-add-site').hidden = true;
  byId('vlt-app').hidden = true;
  const desktopInstall = byId('vlt-login-desktop-install');
  if (desktopInstall) desktopInstall.hidden = isDesktopShell();
}

export function showApp() {
  byId('vlt-login').hidden = true;
  byId('vlt-add-site').hidden = true;
  byId('vlt-app').hidden = false;
  const select = byId('vlt-period-select');
  if (select) select.value = state.period;
  checkPluginVersion();
}

export function destroyCharts() {
  for (const id of Object.keys(state.charts)) {
    try {
      state.charts[id].destroy();
    } catch {
      // a chart whose canvas is gone is dropped all the same
    }
  }
  state.charts = {};
}

function stopAutoRefresh() {
  if (state.refreshTimer) clearInterval(state.refreshTimer);
  state.refreshTimer = null;
}

function callRender(name, container) {
  const view = viewOf(name);
  if (!view || !view.render) {
    setLoading(false);
    return;
  }
  try {
    view.render(container);
  } catch (err) {
    handleApiError(err, container); // a view that throws must not leave the overlay up
  }
}

export function startAutoRefresh() {
  stopAutoRefresh();
  const ms = state.view === 'overview' ? REFRESH_OVERVIEW_MS : REFRESH_OTHER_MS;
  state.refreshTimer = setInterval(() => {
    if (!hasActiveSite() || state.connState === 'offline') return;
    const container = byId('vlt-view-' + state.view);
    const view = viewOf(state.view);
    if (!container || !view || !view.render) return;
    clearCache();
    callRender(state.view, container);
  }, ms);
}

export function renderView(name) {
  const container = byId('vlt-view-' + name);
  if (!container) return;
  stopAutoRefresh();
  setLoading(true);
  callRender(name, container);
  startAutoRefresh();
}

export function switchView(name) {
  const old = byId('vlt-view-' + state.view);
  if (old) {
    old.hidden = true;
    old.classList.remove('vlt-active');
  }
  const oldLink = document.querySelector('.vlt-nav-link.vlt-active');
  if (oldLink) oldLink.classList.remove('vlt-active');
  state.view = name;
  const next = byId('vlt-view-' + name);
  if (next) {
    next.hidden = false;
    next.classList.add('vlt-active');
  }
  for (const link of document.querySelectorAll('.vlt-nav-link')) {
    if (link.dataset.view === name) link.classList.add('vlt-active');
  }
  const title = byId('vlt-view-title');
  const view = viewOf(name);
  if (title) title.textContent = view ? view.title : name;
  renderView(name);
}

export function bindNav() {
  for (const link of document.querySelectorAll('.vlt-nav-link')) {
    link.addEventListener('click', (e) => {
      e.preventDefault();
      switchView(link.dataset.view);
      closeNav();
    });
  }
  bindSiteSwitcher();
}

export function bindPeriodSelect() {
  const select = byId('vlt-period-select');
  const box = byId('vlt-custom-dates');
  const from = byId('vlt-date-from');
  const to = byId('vlt-date-to');
  if (box) box.hidden = state.period !== 'custom';
  if (state.period === 'custom') {
    if (from && state.dateFrom) from.value = state.dateFrom;
    if (to && state.dateTo) to.value = state.dateTo;
  }
  if (select) {
    select.addEventListener('change', () => {
      state.period = select.value;
      writeText(KEYS.period, state.period);
      clearCache();
      if (box) box.hidden = state.period !== 'custom';
      if (state.period === 'custom') return; // wait for both dates
      state.dateFrom = '';
      state.dateTo = '';
      renderView(state.view);
    });
  }
  const onDate = () => {
    if (!from || !to || !from.value || !to.value) return;
    state.dateFrom = from.value;
    state.dateTo = to.value;
    writeText(KEYS.dateFrom, state.dateFrom);
    writeText(KEYS.dateTo, state.dateTo);
    clearCache();
    renderView(state.view);
  };
  if (from) from.addEventListener('change', onDate);
  if (to) to.addEventListener('change', onDate);
}

export function toggleNav() {
  state.navOpen = !state.navOpen;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.toggle('vlt-nav-open', state.navOpen);
}

export function closeNav() {
  state.navOpen = false;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.remove('vlt-nav-open');
}

export function bindMenuToggle() {
  const toggle = byId('vlt-menu-toggle');
  const main = byId('vlt-main');
  if (toggle) {
    toggle.addEventListener('click', (e) => {
      e.stopPropagation();
      toggleNav();
    });
  }
  if (main) {
    main.addEventListener('click', () => {
      if (state.navOpen) closeNav();
    });
  }
}

export function bindSignOut() {
  const btn = byId('vlt-signout');
  if (!btn) return;
  btn.addEventListener('click', () => {
    clearAllSites();
    destroyCharts();
    showLogin();
  });
}
