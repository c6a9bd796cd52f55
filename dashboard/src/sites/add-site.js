// The add-site overlay: prove access with a one-time code, then test an application password.
import { state, getConfig } from '../store/state.js';
import { buildSiteRecord } from '../store/site-record.js';
import { postOtp, AuthError, HttpError, NoAnswer } from '../api/api.js';
import { trySite } from '../api/cached-reads.js';
import { persistSite } from './sites.js';
import { basicCredentials } from './sites-model.js';
import { stripTrailingSlash } from '../lib/urls.js';
import { isHttpUrl, readOtp } from './add-site-model.js';
import { t } from '../i18n/i18n.js';
import { showLogin, showAddSite } from '../ui/screen.js';
import { keepFocusInside, returnFocus } from '../ui/focus.js';

const byId = (id) => document.getElementById(id);

// What the first step verified ({ siteUrl, username, siteLabel }), held for the second; null otherwise.
let pending = null;
// The control that opened the dialog, to give focus back to.
let opener = null;

function setError(id, text) {
  const box = byId(id);
  if (!box) return;
  box.textContent = text;
  box.hidden = !text;
}

function resetButton(id, text) {
  const btn = byId(id);
  btn.disabled = false;
  btn.textContent = text;
}

function showStep(n) {
  byId('vlt-add-step-1').hidden = n !== 1;
  byId('vlt-add-step-2').hidden = n !== 2;
}

export function showAddSiteOverlay() {
  opener = document.activeElement;
  showStep(1);
  const url = byId('vlt-add-site-url');
  url.value = '';
  url.readOnly = false;
  byId('vlt-add-otp').value = '';
  setError('vlt-add-otp-error', '');
  setError('vlt-add-error', '');
  resetButton('vlt-add-verify-btn', t('addSite.verify'));
  resetButton('vlt-add-confirm-btn', t('addSite.connect'));
  const config = getConfig();
  if (config.autoSiteUrl) url.value = config.autoSiteUrl;
  pending = null;
  showAddSite();
  url.focus();
}

export function hideAddSiteOverlay() {
  byId('vlt-add-site').hidden = true;
  if (state.sites.length) byId('vlt-app').hidden = false;
  else showLogin();
  // "+ Add site" has gone with its menu; the switcher stands for it.
  returnFocus(opener, ['#vlt-switcher-btn', '#vlt-get-started-btn']);
  opener = null;
}

// The plugin's own codes for a refused code have texts of ours in every language; another refusal
// shows the site's message, and one without a message the flow's.
const REFUSALS = { vlt_otp_expired: 'addSite.codeExpired', vlt_invalid_otp: 'addSite.codeInvalid' };
const refusalText = (body) => {
  if (!body || typeof body !== 'object') return t('addSite.codeRefused');
  if (typeof body.code === 'string' && Object.hasOwn(REFUSALS, body.code)) return t(REFUSALS[body.code]);
  return body.message ? String(body.message) : t('addSite.codeRefused');
};

// The verified record of the plugin's answer, or an Error whose message is for the user: the site's
// refusal text or the flow's; for an answer that is not the plugin's JSON (a proxy's error page)
// the flow's failure text. No answer at all keeps the platform's text.
async function verifyOtp(siteUrl, otp) {
  let body;
  try {
    body = await postOtp(siteUrl, otp);
  } catch (err) {
    if (err instanceof NoAnswer) throw err;
    if (err instanceof HttpError && err.body) throw new Error(refusalText(err.body));
    throw new Error(t('addSite.unreachable'));
  }
  const data = body && typeof body === 'object' ? body.data : null;
  if (!data || typeof data !== 'object' || !data.verified) throw new Error(refusalText(body));
  return data;
}

async function onVerify() {
  const url = byId('vlt-add-site-url').value.trim();
  const otp = readOtp(byId('vlt-add-otp').value);
  setError('vlt-add-otp-error', '');
  if (!isHttpUrl(url)) return setError('vlt-add-otp-error', t('addSite.badUrl'));
  if (otp.length !== 6) return setError('vlt-add-otp-error', t('addSite.badCode'));
  const btn = byId('vlt-add-verify-btn');
  btn.disabled = true;
  btn.textContent = t('addSite.verifying');
  try {
    const data = await verifyOtp(url, otp);
    pending = {
      siteUrl: data.site_url ? String(data.site_url) : '',
      username: data.username ? String(data.username) : '',
      siteLabel: data.site_label ? String(data.site_label) : '',
    };
    byId('vlt-add-site-label').value = pending.siteUrl;
    byId('vlt-add-username').value = pending.username;
    const pass = byId('vlt-add-app-pass');
    pass.value = '';
    showStep(2);
    pass.focus();
  } catch (err) {
    setError('vlt-add-otp-error', err && err.message ? err.message : String(err));
    resetButton('vlt-add-verify-btn', t('addSite.verify'));
  }
}

function onBack() {
  showStep(1);
  pending = null;
  resetButton('vlt-add-verify-btn', t('addSite.verify'));
  byId('vlt-add-otp').focus();
}

async function onConnect(onConnected) {
  const password = byId('vlt-add-app-pass').value.trim();
  setError('vlt-add-error', '');
  if (!password) return setError('vlt-add-error', t('addSite.noPassword'));
  const verified = pending || {};
  const siteUrl = stripTrailingSlash(verified.siteUrl || '');
  const username = verified.username || '';
  if (!siteUrl || !username) return setError('vlt-add-error', t('addSite.expired'));
  const btn = byId('vlt-add-confirm-btn');
  btn.disabled = true;
  btn.textContent = t('addSite.connecting');
  // The candidate is read as itself; the active site is not touched until it has answered.
  const site = buildSiteRecord({ siteUrl, label: verified.siteLabel, credentials: basicCredentials(username, password) });
  try {
    await trySite(site);
  } catch (err) {
    setError('vlt-add-error', err instanceof AuthError ? t('addSite.authFailed') : t('addSite.unreachable'));
    resetButton('vlt-add-confirm-btn', t('addSite.connect'));
    return;
  }
  persistSite(site);
  pending = null;
  hideAddSiteOverlay();
  onConnected();
}

// onConnected(): the new site is stored and active, and the overlay is closed.
// Enter in a field of a step does what the step's primary button does (nothing while it is disabled).
function submitOnEnter(stepId, buttonId) {
  byId(stepId).addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.isComposing || e.target.tagName !== 'INPUT') return;
    e.preventDefault();
    byId(buttonId).click();
  });
}

export function bindAddSite({ onConnected }) {
  keepFocusInside(byId('vlt-add-site'));
  byId('vlt-add-verify-btn').addEventListener('click', onVerify);
  byId('vlt-add-cancel-btn').addEventListener('click', hideAddSiteOverlay);
  byId('vlt-add-back-btn').addEventListener('click', onBack);
  byId('vlt-add-confirm-btn').addEventListener('click', () => onConnect(onConnected));
  submitOnEnter('vlt-add-step-1', 'vlt-add-verify-btn');
  submitOnEnter('vlt-add-step-2', 'vlt-add-confirm-btn');
}
