// Start-up: stored state in, then the welcome screen or the dashboard, then every control bound.
// Wiring only: the flows below tell the page about their events through the callbacks given here.
import { state, getConfig, loadStoredSites, loadStoredSecrets, clearCache } from './state.js';
import { showApp, showLogin, setConnBanner, tellSitesKeptAside, tellNoKeyring } from './ui/screen.js';
import { onSitesKeptAside, onNoKeyringNotice } from './storage.js';
import { renderSiteSwitcher, bindSiteSwitcher, syncUserSettings, hasActiveSite } from './sites.js';
import { showAddSiteOverlay, bindAddSite } from './add-site.js';
import { checkPluginVersion } from './version-sync.js';
import { bindInstallPrompt } from './install-prompt.js';
import { bindCompareSwitch } from './compare-switch.js';
import {
  renderView, showCurrentSite, bindNav, bindViews, bindPeriodSelect, bindMenuToggle, bindSignOut,
} from './nav.js';

async function startPage() {
  onSitesKeptAside(tellSitesKeptAside);
  onNoKeyringNotice(tellNoKeyring);
  loadStoredSites();
  // No request leaves before the keyring has answered (in the shell only; a browser does not wait).
  const secrets = loadStoredSecrets();
  if (secrets) await secrets;
  const nonceMode = !!getConfig().nonce && !!state.siteUrl;
  if ((state.siteUrl && state.credentials) || nonceMode) {
    renderSiteSwitcher();
    showApp();
    checkPluginVersion();
    renderView(state.view);
    syncUserSettings();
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
  bindCompareSwitch(() => {
    if (hasActiveSite() && state.view === 'overview') renderView('overview');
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

document.addEventListener('DOMContentLoaded', startPage);
