// Start-up: stored state in, then the welcome screen or the dashboard, then every control bound.
import { state, getConfig, loadStoredSites, clearCache } from './state.js';
import { setConnBanner } from './api.js';
import { renderSiteSwitcher, syncUserSettings, hasActiveSite } from './sites.js';
import { showAddSiteOverlay, bindAddSite } from './add-site.js';
import {
  showApp, showLogin, renderView, bindNav, bindPeriodSelect, bindMenuToggle, bindSignOut,
} from './nav.js';
import { bindInstallPrompt } from './install-prompt.js';
import * as aiSettings from './views/ai-settings.js';

const AI_BINDER = 'bindAiSettings';

function startPage() {
  loadStoredSites();
  const nonceMode = !!getConfig().nonce && !!state.siteUrl;
  if ((state.siteUrl && state.credentials) || nonceMode) {
    renderSiteSwitcher();
    showApp();
    renderView(state.view);
    syncUserSettings();
  } else {
    showLogin();
  }
  const start = document.getElementById('vlt-get-started-btn');
  if (start) start.addEventListener('click', showAddSiteOverlay);

  bindNav();
  bindPeriodSelect();
  bindMenuToggle();
  bindSignOut();
  bindAddSite();
  bindInstallPrompt();
  // The AI settings module wires its document listeners here once it offers them.
  const bindAi = aiSettings[AI_BINDER];
  if (typeof bindAi === 'function') bindAi();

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
