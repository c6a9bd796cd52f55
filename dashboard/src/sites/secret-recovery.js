// A stored site whose password the keyring did not give (no answer yet, an error, or no item left)
// stays on the dashboard: its view area says so and offers to ask the keyring again or to type the
// application password again. Nothing stored is deleted; a late answer from the keyring still counts.
import { state, syncActiveState, activeSite } from '../store/state.js';
import { secretStatusOf, rereadSiteSecret, onSecretRead, writeSites, siteSecretRead } from '../store/records.js';
import { AuthError, PasswordUnread } from '../api/api.js';
import { trySite } from '../api/cached-reads.js';
import { basicCredentials } from './sites-model.js';
import { t, tHtml } from '../i18n/i18n.js';
import { esc } from '../ui/format.js';

const byId = (id) => document.getElementById(id);

const RECOVERY_TEXTS = { pending: 'recovery.pending', failed: 'recovery.failed', missing: 'recovery.missing' };

// What is drawn now: the container, the site it is for, and what to do once the password is there.
let shown = null;
let listening = false;

// 'pending', 'failed' or 'missing' while the active site waits for its password; null otherwise.
export function activeSecretStatus() {
  return secretStatusOf(activeSite());
}

let startWaiting = false;

// Start-up's wait for the keyring (`reading` settles when it is over): meanwhile a view draws its
// stored figures and its reads wait for the password instead of saying that it is missing.
export function waitForKeyring(reading) {
  startWaiting = true;
  const over = () => { startWaiting = false; };
  reading.then(over, over);
}

// What the view must say instead of reading: the status, except for a password start-up still waits for.
export function recoveryStatus() {
  const status = activeSecretStatus();
  return status === 'pending' && startWaiting ? null : status;
}

// Awaited before a view's read of `site`: it waits while the keyring is reading the site's
// password, then goes with it; without one it is not sent (PasswordUnread) and the view says why.
export async function passwordForReads(site) {
  if (!site || site.credentials) return;
  if (secretStatusOf(site) === 'pending') await siteSecretRead(site);
  if (site.credentials) return;
  if (secretStatusOf(site)) throw new PasswordUnread();
}

function finish() {
  const done = shown;
  shown = null;
  syncActiveState();
  if (done) done.onReady();
}

function onRead() {
  if (!shown || !shown.container.isConnected || shown.id !== state.activeId) return;
  const status = activeSecretStatus();
  if (!status) finish();
  else if (status !== shown.status) renderSecretRecovery(shown.container, shown.onReady);
}

function setError(text) {
  const box = byId('vlt-secret-error');
  box.textContent = text;
  box.hidden = !text;
}

async function onRetry(button) {
  button.disabled = true;
  button.textContent = t('recovery.asking');
  const site = activeSite();
  if (site) await rereadSiteSecret(site);
  // onRead has redrawn or finished; a button still on the page is the one to restore.
  if (button.isConnected) {
    button.disabled = false;
    button.textContent = t('recovery.retry');
  }
}

// The typed password is tried on the site first, as the add-site flow does, and only then kept.
async function onConnect(event, button) {
  event.preventDefault();
  const user = byId('vlt-secret-user').value.trim();
  const password = byId('vlt-secret-pass').value.trim();
  setError('');
  if (!user || !password) return setError(t('addSite.noPassword'));
  const site = activeSite();
  if (!site) return;
  button.disabled = true;
  button.textContent = t('addSite.connecting');
  const credentials = basicCredentials(user, password);
  try {
    await trySite({ ...site, credentials });
  } catch (err) {
    setError(err instanceof AuthError ? t('addSite.authFailed') : t('addSite.unreachable'));
    button.disabled = false;
    button.textContent = t('addSite.connect');
    return;
  }
  site.credentials = credentials;
  writeSites(state.sites);
  finish();
}

// Draws the message into `container`; onReady() runs once the active site has its password.
export function renderSecretRecovery(container, onReady) {
  const site = activeSite();
  const status = secretStatusOf(site);
  if (!status) return;
  if (!listening) {
    onSecretRead(onRead);
    listening = true;
  }
  shown = { container, onReady, id: site.id, status };
  const retry = status === 'missing' ? '' : `<button type="button" id="vlt-secret-retry" class="vlt-btn">${tHtml('recovery.retry')}</button>`;
  container.innerHTML =
    '<div id="vlt-secret-recovery" class="vlt-card vlt-secret-recovery" role="alert">' +
    `<p id="vlt-secret-recovery-text">${tHtml(RECOVERY_TEXTS[status], { site: esc(site.label || site.siteUrl) })}</p>` +
    `<div class="vlt-field-row">${retry}</div>` +
    '<form id="vlt-secret-form" class="vlt-secret-form">' +
    `<div class="vlt-field"><label for="vlt-secret-user">${tHtml('addSite.username')}</label>` +
    '<input type="text" id="vlt-secret-user" autocomplete="username"></div>' +
    `<div class="vlt-field"><label for="vlt-secret-pass">${tHtml('addSite.appPassword')}</label>` +
    '<input type="password" id="vlt-secret-pass" placeholder="xxxx xxxx xxxx xxxx xxxx xxxx" autocomplete="current-password"></div>' +
    `<div class="vlt-field-row"><button type="submit" id="vlt-secret-connect" class="vlt-btn vlt-btn-primary">${tHtml('addSite.connect')}</button></div>` +
    '<div id="vlt-secret-error" class="vlt-alert vlt-alert-error" role="alert" hidden></div>' +
    '</form></div>';
  const retryBtn = byId('vlt-secret-retry');
  if (retryBtn) retryBtn.addEventListener('click', () => onRetry(retryBtn));
  const connect = byId('vlt-secret-connect');
  byId('vlt-secret-form').addEventListener('submit', (e) => onConnect(e, connect));
}
