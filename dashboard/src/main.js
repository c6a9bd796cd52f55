// Start-up: stored state in, then the welcome screen or the dashboard, then every control bound.
// Wiring only: the flows below tell the page about their events through the callbacks given here.
import { state, getConfig, loadStoredSites, loadStoredSecrets, clearCache } from './state.js';
import { showApp, showLogin, setConnBanner, tellSitesKeptAside, tellNoKeyring } from './ui/screen.js';
import { onSitesKeptAside, onNoKeyringNotice } from './storage.js';
import { renderSiteSwitcher, bindSiteSwitcher, syncUserSettings, hasActiveSite, closeSiteMenu } from './sites.js';
import { showAddSiteOverlay, bindAddSite } from './add-site.js';
import { checkPluginVersion, isLeaving } from './version-sync.js';
import { activeSecretStatus } from './secret-recovery.js';
import { receiveHandover } from './read-handover.js';
import { bindInstallPrompt } from './install-prompt.js';
import { bindCompareSwitch } from './compare-switch.js';
import {
  renderView, showCurrentSite, bindNav, bindViews, bindPeriodSelect, bindMenuToggle, bindSignOut,
  switchView, closeNav, listPageViews,
} from './nav.js';
import { startTheme, bindThemeMenu, closeThemeMenu } from './ui/theme.js';
import { bindShortcuts } from './ui/shortcuts.js';
import { followReducedMotion } from './ui/charts.js';

// Escape closes whatever is open over the dashboard: menus, the drawer, the add-site dialog.
function closeOpenLayers() {
  closeThemeMenu();
  closeSiteMenu();
  closeNav();
  const addSite = document.getElementById('vlt-add-site');
  if (addSite && !addSite.hidden) document.getElementById('vlt-add-cancel-btn')?.click();
}

function bindKeys() {
  bindShortcuts(listPageViews(), {
    openView: (id) => { switchView(id); closeNav(); },
    refresh: () => {
      if (!hasActiveSite()) return;
      clearCache();
      renderView(state.view);
    },
    closeAll: closeOpenLayers,
  });
}

// What the page before this one read in this launch (the shell moving to a release folder).
function adoptHandedOverReads() {
  Object.assign(state.cache, receiveHandover(state.siteUrl));
}

async function startPage() {
  onSitesKeptAside(tellSitesKeptAside);
  onNoKeyringNotice(tellNoKeyring);
  loadStoredSites();
  // No request leaves before the keyring has answered (in the shell only; a browser does not wait).
  const secrets = loadStoredSecrets();
  if (secrets) await secrets;
  const nonceMode = !!getConfig().nonce && !!state.siteUrl;
  // A site whose password the keyring has not given stays on the dashboard, which says why.
  if ((state.siteUrl && (state.credentials || activeSecretStatus())) || nonceMode) {
    adoptHandedOverReads();
    renderSiteSwitcher();
    showApp();
    const checked = checkPluginVersion();
    const drawn = renderView(state.view);
    // The sync's questions are modal: asked before the first draw they would hold the figures back.
    // A page about to be replaced leaves the sync to the page that replaces it.
    Promise.all([drawn, checked]).then(() => {
      if (!isLeaving()) syncUserSettings();
    });
  } else {
    showLogin();
  }
  const start = document.getElementById('vlt-get-started-btn');
  if (start) start.addEventListener('click', showAddSiteOverlay);

  bindNav();
  bindSiteSwitcher({ onSiteChanged: showCurrentSite, onAddSite: showAddSiteOverlay });
  bindPeriodSelect();
  bindMenuToggle();
  bindSignOut();
  bindAddSite({ onConnected: showCurrentSite });
  bindInstallPrompt();
  bindViews();
  bindThemeMenu();
  bindKeys();
  bindCompareSwitch(() => {
    if (hasActiveSite() && (state.view === 'overview' || state.view === 'portfolio')) renderView(state.view);
  });

  if (navigator.onLine === false) setConnBanner('offline');
  window.addEventListener('offline', () => setConnBanner('offline'));
  window.addEventListener('online', () => {
    setConnBanner(null);
    if (hasActiveSite()) {
      clearCache();
      renderView(state.view);
    }
  });
}

startTheme();
followReducedMotion();
document.addEventListener('DOMContentLoaded', startPage);
