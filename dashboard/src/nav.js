// Which view of which site is on screen: switching and drawing views, auto-refresh, opening a
// site's Overview, sign-out. The period controls and the drawer are ui/period-select.js and ui/drawer.js.
import { state, clearCache } from './store/state.js';
import { setLoading, showLogin } from './ui/screen.js';
import { showFiguresTime } from './ui/figures-time.js';
import { destroyCharts } from './ui/charts.js';
import { handleApiError } from './ui/view-error.js';
import { hasActiveSite, clearAllSites, renderSiteSwitcher, setActiveSite } from './sites/sites.js';
import { checkPluginVersion } from './release/version-sync.js';
import { activeSecretStatus, recoveryStatus, renderSecretRecovery } from './sites/secret-recovery.js';
import { VIEWS, START_VIEW, viewOf } from './views/index.js';
import { forgetFilters } from './views/lists/kept-filters.js';
import { closeNav } from './ui/drawer.js';

const REFRESH_OVERVIEW_MS = 30000;
const REFRESH_OTHER_MS = 60000;

const byId = (id) => document.getElementById(id);

let refreshTimer = null;

function stopAutoRefresh() {
  if (refreshTimer) clearInterval(refreshTimer);
  refreshTimer = null;
}

// -> a promise that settles once the view has drawn or failed (at once for a view that does not say).
// Without its password every read of the active site would be refused and send the user to the
// welcome screen; a view of all sites reads each with its own and says which one lacks it.
// `status` tells whether the password is missing: at a drawing only once start-up stopped waiting
// for the keyring; for the periodic redraw as long as it has not come.
const waitsForPassword = (view, status = recoveryStatus) => !!status() && !(view && view.allSites);

function callRender(name, container) {
  const view = viewOf(name);
  // While start-up still waits for the keyring the view draws its stored figures and its reads wait.
  if (waitsForPassword(view)) {
    setLoading(false);
    renderSecretRecovery(container, () => renderView(state.view));
    return;
  }
  if (!view || !view.render) {
    setLoading(false);
    return Promise.resolve();
  }
  // A view that fails, at once or later, gets the common failure display: it must not leave the
  // overlay up, and its failure must not go unseen.
  try {
    return Promise.resolve(view.render(container, { openView: switchView, openSite: openSiteOverview }))
      .catch((err) => handleApiError(err, container));
  } catch (err) {
    handleApiError(err, container);
    return Promise.resolve();
  }
}

export function startAutoRefresh() {
  stopAutoRefresh();
  const ms = state.view === 'overview' ? REFRESH_OVERVIEW_MS : REFRESH_OTHER_MS;
  refreshTimer = setInterval(() => {
    const view = viewOf(state.view);
    if (!hasActiveSite() || state.connState === 'offline' || waitsForPassword(view, activeSecretStatus)) return;
    const container = byId('vlt-view-' + state.view);
    if (!container || !view || !view.render) return;
    clearCache();
    callRender(state.view, container);
  }, ms);
}

// Settles once the view has drawn (or failed).
export function renderView(name) {
  const container = byId('vlt-view-' + name);
  if (!container) return Promise.resolve();
  stopAutoRefresh();
  setLoading(true);
  showFiguresTime(undefined); // the next view tells the time of its own figures
  const drawn = callRender(name, container);
  startAutoRefresh();
  return drawn;
}

// The view's container, sidebar link and title, without drawing it.
export function selectView(name) {
  const old = byId('vlt-view-' + state.view);
  if (old) {
    old.hidden = true;
    old.classList.remove('vlt-active');
  }
  const oldLink = document.querySelector('.vlt-nav-link.vlt-active');
  if (oldLink) {
    oldLink.classList.remove('vlt-active');
    oldLink.removeAttribute('aria-current');
  }
  state.view = name;
  const next = byId('vlt-view-' + name);
  if (next) {
    next.hidden = false;
    next.classList.add('vlt-active');
  }
  for (const link of document.querySelectorAll('.vlt-nav-link')) {
    if (link.dataset.view !== name) continue;
    link.classList.add('vlt-active');
    link.setAttribute('aria-current', 'page');
  }
  showViewTitle();
}

function showViewTitle() {
  const title = byId('vlt-view-title');
  const view = viewOf(state.view);
  if (title) title.textContent = view ? view.title : state.view;
}

// The sidebar and the title in the page's language (index.html is written in English).
export function translateNav() {
  for (const link of document.querySelectorAll('.vlt-nav-link')) {
    const view = viewOf(link.dataset.view);
    if (view) link.textContent = view.label;
  }
  showViewTitle();
}

export function switchView(name) {
  forgetFilters(); // a view entered starts without the filters of an earlier visit
  selectView(name);
  renderView(name);
}

// After the active site changed (added, switched to, the active one removed): the switcher, the
// current view drawn afresh for it and its plugin checked, as at start-up; no site left: welcome.
export function showCurrentSite() {
  forgetFilters();
  renderSiteSwitcher();
  destroyCharts();
  if (!hasActiveSite()) {
    showLogin();
    return;
  }
  renderView(state.view);
  checkPluginVersion();
}

// A site chosen in a view of all sites, or in an alert's notification, becomes the active one and
// its Overview opens; the active site's Overview already on screen stays as it is.
export function openSiteOverview(id) {
  if (id === state.activeId) {
    if (state.view !== START_VIEW) switchView(START_VIEW);
    return;
  }
  if (!setActiveSite(id)) return;
  selectView(START_VIEW);
  showCurrentSite();
}

export function bindNav() {
  for (const link of document.querySelectorAll('.vlt-nav-link')) {
    link.addEventListener('click', (e) => {
      e.preventDefault();
      switchView(link.dataset.view);
      closeNav();
    });
  }
}

// The views this page holds (a page variant may leave some out), in sidebar order.
export function listPageViews() {
  return Object.entries(VIEWS).filter(([id]) => byId('vlt-view-' + id)).map(([id, view]) => ({ id, label: view.label }));
}

// Views that listen on the document install their listeners once, here.
export function bindViews() {
  for (const view of Object.values(VIEWS)) if (typeof view.bind === 'function') view.bind();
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
