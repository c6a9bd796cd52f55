// Switching and drawing views, auto-refresh, the period controls, the drawer and sign-out.
import { state, clearCache } from './store/state.js';
import { KEYS } from './store/keys.js';
import { writeText } from './store/storage.js';
import { setLoading, showLogin } from './ui/screen.js';
import { showFiguresTime } from './ui/figures-time.js';
import { destroyCharts } from './ui/charts.js';
import { handleApiError } from './ui/view-error.js';
import { hasActiveSite, clearAllSites, renderSiteSwitcher, setActiveSite } from './sites/sites.js';
import { checkPluginVersion } from './release/version-sync.js';
import { activeSecretStatus, recoveryStatus, renderSecretRecovery } from './sites/secret-recovery.js';
import { VIEWS, START_VIEW, viewOf } from './views/index.js';
import { forgetFilters } from './views/lists/kept-filters.js';

const REFRESH_OVERVIEW_MS = 30000;
const REFRESH_OTHER_MS = 60000;

const byId = (id) => document.getElementById(id);

let refreshTimer = null;
let navOpen = false;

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

// A site chosen in a view of all sites becomes the active one, and its Overview opens.
function openSiteOverview(id) {
  if (!setActiveSite(id)) return;
  renderSiteSwitcher();
  destroyCharts();
  switchView(START_VIEW);
  checkPluginVersion();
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

// "Custom range…" is only a choice until both dates are set: the view keeps the period it has
// (a tick reads it, never half a range), and the date fields show the range that is on screen.
export function bindPeriodSelect() {
  const select = byId('vlt-period-select');
  const box = byId('vlt-custom-dates');
  const from = byId('vlt-date-from');
  const to = byId('vlt-date-to');
  const showRange = () => {
    const custom = state.period === 'custom';
    if (from) from.value = custom ? state.dateFrom : '';
    if (to) to.value = custom ? state.dateTo : '';
  };
  if (box) box.hidden = state.period !== 'custom';
  if (state.period === 'custom') showRange();
  if (select) {
    select.addEventListener('change', () => {
      const chosen = select.value;
      if (box) box.hidden = chosen !== 'custom';
      if (chosen === 'custom') {
        showRange();
        return; // wait for both dates
      }
      state.period = chosen;
      writeText(KEYS.period, state.period);
      clearCache();
      state.dateFrom = '';
      state.dateTo = '';
      renderView(state.view);
    });
  }
  const onDate = () => {
    if (!from || !to || !from.value || !to.value) return;
    state.period = 'custom';
    state.dateFrom = from.value;
    state.dateTo = to.value;
    writeText(KEYS.period, state.period);
    writeText(KEYS.dateFrom, state.dateFrom);
    writeText(KEYS.dateTo, state.dateTo);
    clearCache();
    renderView(state.view);
  };
  if (from) from.addEventListener('change', onDate);
  if (to) to.addEventListener('change', onDate);
  // A date cleared and left empty: the fields go back to the range still on screen.
  if (box) {
    box.addEventListener('focusout', (e) => {
      if (box.contains(e.relatedTarget) || state.period !== 'custom') return;
      if (!from?.value || !to?.value) showRange();
    });
  }
}

// The drawer (narrow windows): opening it moves focus to the current view's link; closing it
// gives focus that was inside back to the menu toggle, when the toggle is on show.
export function toggleNav() {
  if (navOpen) {
    closeNav();
    return;
  }
  navOpen = true;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.add('vlt-nav-open');
  byId('vlt-menu-toggle')?.setAttribute('aria-expanded', 'true');
  (nav?.querySelector('.vlt-nav-link.vlt-active') || nav?.querySelector('a, button'))?.focus();
}

export function closeNav() {
  const wasOpen = navOpen;
  navOpen = false;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.remove('vlt-nav-open');
  const toggle = byId('vlt-menu-toggle');
  if (!toggle) return;
  toggle.setAttribute('aria-expanded', 'false');
  if (wasOpen && nav && nav.contains(document.activeElement) && toggle.getClientRects().length) toggle.focus();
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
      if (navOpen) closeNav();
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
