// The three screens (welcome, dashboard, add-site), the loading overlay and the connection banners.
import { state, activeSiteUrl } from '../store/state.js';
import { setConnection, onConnectionChange } from '../api/connection.js';
import { isDesktop } from '../platform/index.js';
import { hostname } from '../lib/urls.js';
import { t, onLanguageChange } from '../i18n/i18n.js';
import { nameTexts } from './page-texts.js';

const byId = (id) => document.getElementById(id);
const SCREENS = ['vlt-login', 'vlt-app', 'vlt-add-site'];

// The desktop program never offers to install itself: index.html's install block and the
// variants' shorter one are both hidden there.
const DESKTOP_INSTALL_BLOCKS = ['vlt-welcome-install', 'vlt-login-desktop-install'];

function showScreen(id) {
  for (const screen of SCREENS) byId(screen).hidden = screen !== id;
}

export function setLoading(on) {
  const el = byId('vlt-loading');
  if (el) el.hidden = !on;
}

export function showLogin() {
  showScreen('vlt-login');
  for (const id of DESKTOP_INSTALL_BLOCKS) {
    const block = byId(id);
    if (block) block.hidden = isDesktop();
  }
}

export function showApp() {
  showScreen('vlt-app');
  const select = byId('vlt-period-select');
  if (select) select.value = state.period;
}

export function showAddSite() {
  showScreen('vlt-add-site');
}

// conn: 'online', 'offline' or 'site-down'.
function drawConnBanner(conn) {
  const offline = byId('vlt-banner-offline');
  const down = byId('vlt-banner-site-down');
  if (!offline || !down) return;
  offline.hidden = conn !== 'offline';
  down.hidden = conn !== 'site-down';
  const name = byId('vlt-banner-site-name');
  if (!name) return;
  if (conn === 'site-down' && activeSiteUrl()) name.textContent = hostname(activeSiteUrl());
  // The site's name stays an element of its own: the text around it is the message's.
  const [before, after = ''] = t('banner.siteDown').split('{site}');
  if (name.previousSibling) name.previousSibling.textContent = before;
  if (name.nextSibling) name.nextSibling.textContent = after;
}

// The banners show the connection from the moment the screen is loaded, whoever tells of it: the
// door after a read, or the page on the platform's online and offline events.
onConnectionChange(drawConnBanner);
onLanguageChange(() => drawConnBanner(state.connState));

// type: 'offline', 'site-down' or nothing (back online).
export function setConnBanner(type) {
  setConnection(type);
}

// Said once, when a stored site list that could not be read has been kept aside.
export function tellSitesKeptAside() {
  window.alert(t('notice.sitesKeptAside'));
}

// Said once ever (the caller remembers it): the keyring was missing, so secrets stay in storage.
export function tellNoKeyring() {
  if (byId('vlt-keyring-notice')) return;
  const box = document.createElement('div');
  box.id = 'vlt-keyring-notice';
  box.className = 'vlt-keyring-notice';
  box.setAttribute('role', 'status');
  const text = document.createElement('span');
  nameTexts(text, { i18n: 'notice.noKeyring' });
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'vlt-btn vlt-btn-ghost vlt-keyring-notice-close';
  nameTexts(close, { i18n: 'notice.dismiss' });
  close.addEventListener('click', () => box.remove());
  box.append(text, close);
  document.body.append(box);
}
