// Start-up: stored state in, then the welcome screen or the dashboard, then every control bound.
// Wiring only: the flows below tell the page about their events through the callbacks given here.
import { state, activeSite, activeSiteUrl, getConfig, loadStoredSites, loadStoredSecrets, clearCache } from './store/state.js';
import { showApp, showLogin, setConnBanner, tellSitesKeptAside, tellNoKeyring } from './ui/screen.js';
import { onSitesKeptAside, onNoKeyringNotice } from './store/records.js';
import { readJson } from './store/storage.js';
import { KEYS } from './store/keys.js';
import { defaultVoiceLang } from './ai/voice-model.js';
import { renderSiteSwitcher, bindSiteSwitcher, syncUserSettings, hasActiveSite, closeSiteMenu } from './sites/sites.js';
import { showAddSiteOverlay, bindAddSite } from './sites/add-site.js';
import { checkPluginVersion, isLeaving } from './release/version-sync.js';
import { activeSecretStatus, waitForKeyring, passwordForReads } from './sites/secret-recovery.js';
import { receiveHandover, receivedPlace } from './release/read-handover.js';
import { holdReadsWith } from './api/api.js';
import { bindInstallPrompt } from './ui/install-prompt.js';
import { bindCompareSwitch, closeCompareMenu } from './ui/compare-switch.js';
import {
  renderView, showCurrentSite, bindNav, bindViews, bindSignOut, switchView, selectView, openSiteOverview,
  listPageViews, translateNav,
} from './nav.js';
import { bindPeriodSelect } from './ui/period-select.js';
import { bindMenuToggle, closeNav } from './ui/drawer.js';
import { startTheme, bindThemeMenu, closeThemeMenu } from './ui/theme.js';
import { bindShortcuts } from './ui/shortcuts.js';
import { startAlerts, closeAlertsPanel } from './alerts/alerts.js';
import { followReducedMotion } from './ui/charts.js';
import { startLanguage, onLanguageChange, language } from './i18n/i18n.js';
import { translatePage } from './ui/page-texts.js';
import { bindLanguageMenu, closeLanguageMenu } from './ui/language-menu.js';

// Escape closes whatever is open over the dashboard: menus, the drawer, the add-site dialog.
function closeOpenLayers() {
  closeThemeMenu();
  closeLanguageMenu();
  closeCompareMenu();
  closeAlertsPanel();
  closeSiteMenu();
  closeNav();
  const addSite = document.getElementById('vlt-add-site');
  if (addSite && !addSite.hidden) document.getElementById('vlt-add-cancel-btn')?.click();
}

function bindKeys() {
  bindShortcuts(listPageViews, {
    openView: (id) => { switchView(id); closeNav(); },
    refresh: () => {
      if (!hasActiveSite()) return;
      clearCache();
      renderView(state.view);
    },
    closeAll: closeOpenLayers,
  });
}

// What the page before this one read in this launch (the shell moving to a release folder), and
// where the user was on it: the view, period and dates open as they were left.
function adoptHandover() {
  Object.assign(state.cache, receiveHandover(activeSiteUrl()));
  const place = receivedPlace();
  if (!place) return;
  state.period = place.period;
  state.dateFrom = place.dateFrom;
  state.dateTo = place.dateTo;
  if (listPageViews().some((v) => v.id === place.view)) selectView(place.view);
}

// Another language chosen: every text on screen in it at once, the view drawn again from the
// answers in memory (no new read), nothing reloaded.
function showLanguage() {
  // A voice never chosen follows the language.
  if (state.aiProvider && !readJson(KEYS.aiProvider)?.voiceLang) state.aiProvider.voiceLang = defaultVoiceLang();
  translatePage();
  translateNav();
  renderSiteSwitcher();
  if (hasActiveSite() && !document.getElementById('vlt-app').hidden) renderView(state.view);
}

function startPage() {
  translatePage();
  translateNav();
  onSitesKeptAside(tellSitesKeptAside);
  onNoKeyringNotice(tellNoKeyring);
  loadStoredSites(undefined, undefined, defaultVoiceLang());
  // In the shell the passwords come from the keyring. The screen does not wait for them: a stored
  // site opens the dashboard on its stored figures at once, and its reads wait for the password.
  const secrets = loadStoredSecrets();
  holdReadsWith(passwordForReads);
  if (secrets) waitForKeyring(secrets);
  const nonceMode = !!getConfig().nonce && !!activeSiteUrl();
  // A site whose password the keyring has not given stays on the dashboard, which says why.
  if ((activeSiteUrl() && (activeSite()?.credentials || activeSecretStatus())) || nonceMode) {
    adoptHandover();
    renderSiteSwitcher();
    showApp();
    const checked = checkPluginVersion();
    const drawn = renderView(state.view);
    // The sync's questions are modal: asked before the first draw they would hold the figures back.
    // A page about to be replaced leaves the sync to the page that replaces it.
    Promise.all([drawn, checked]).then(() => {
      if (!isLeaving()) syncUserSettings();
    });
    // A keyring that gave no password by the end of the wait: the view says so and offers what to do.
    if (secrets) secrets.then(() => { if (activeSecretStatus()) renderView(state.view); });
  } else {
    showLogin();
  }
  const start = document.getElementById('vlt-get-started-btn');
  if (start) start.addEventListener('click', showAddSiteOverlay);

  bindNav();
  bindSiteSwitcher({ onSiteChanged: showCurrentSite, onAddSite: showAddSiteOverlay });
  bindPeriodSelect(() => renderView(state.view));
  bindMenuToggle();
  bindSignOut();
  // A site just connected opens on its Overview, whatever view the dashboard was on.
  bindAddSite({ onConnected: () => { selectView('overview'); showCurrentSite(); } });
  bindInstallPrompt();
  bindViews();
  bindThemeMenu();
  bindKeys();
  bindLanguageMenu();
  onLanguageChange(showLanguage);
  // A click on an alert's notification: that site's Overview.
  startAlerts({ onOpenSite: openSiteOverview });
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

// A returning user's language is in storage, so the first screen is drawn in it without waiting;
// a language met for the first time is read from the page's folder first.
const languageReady = startLanguage();
// Said before anything is drawn: WebKitGTK works every font out again when the language of a page
// it has drawn changes, which held a returning German user's first figures back by a third.
document.documentElement.lang = language;
startTheme();
followReducedMotion();
document.addEventListener('DOMContentLoaded', () => {
  if (languageReady === true) startPage();
  else languageReady.then(startPage);
});
