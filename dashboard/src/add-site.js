// The add-site overlay: prove access with a one-time code, then test an application password.
import { state, clearCache, getConfig } from './state.js';
import { apiGet } from './api.js';
import { persistSite, renderSiteSwitcher } from './sites.js';
import { basicCredentials, stripTrailingSlash } from './sites-model.js';
import { isHttpUrl, readOtp, MESSAGES } from './add-site-model.js';
import { showLogin, destroyCharts, renderView } from './nav.js';

const byId = (id) => document.getElementById(id);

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
  showStep(1);
  const url = byId('vlt-add-site-url');
  url.value = '';
  url.readOnly = false;
  byId('vlt-add-otp').value = '';
  setError('vlt-add-otp-error', '');
  setError('vlt-add-error', '');
  resetButton('vlt-add-verify-btn', 'Verify Code');
  resetButton('vlt-add-confirm-btn', 'Connect');
  const config = getConfig();
  if (config.autoSiteUrl) url.value = config.autoSiteUrl;
  state._otpVerified = null;
  byId('vlt-login').hidden = true;
  byId('vlt-app').hidden = true;
  byId('vlt-add-site').hidden = false;
  url.focus();
}

export function hideAddSiteOverlay() {
  byId('vlt-add-site').hidden = true;
  if (state.sites.length) byId('vlt-app').hidden = false;
  else showLogin();
}

async function postOtp(siteUrl, otp) {
  const res = await fetch(stripTrailingSlash(siteUrl) + '/wp-json/vlt/v1/verify-otp', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify({ otp }),
  });
  const body = await res.json();
  const data = body && typeof body === 'object' ? body.data : null;
  if (!data || typeof data !== 'object' || !data.verified) {
    throw new Error(body && body.message ? String(body.message) : MESSAGES.codeRefused);
  }
  return data;
}

async function onVerify() {
  const url = byId('vlt-add-site-url').value.trim();
  const otp = readOtp(byId('vlt-add-otp').value);
  setError('vlt-add-otp-error', '');
  if (!isHttpUrl(url)) return setError('vlt-add-otp-error', MESSAGES.badUrl);
  if (otp.length !== 6) return setError('vlt-add-otp-error', MESSAGES.badCode);
  const btn = byId('vlt-add-verify-btn');
  btn.disabled = true;
  btn.textContent = 'Verifying…';
  try {
    const data = await postOtp(url, otp);
    state._otpVerified = {
      siteUrl: data.site_url ? String(data.site_url) : '',
      username: data.username ? String(data.username) : '',
      siteLabel: data.site_label ? String(data.site_label) : '',
    };
    byId('vlt-add-site-label').value = state._otpVerified.siteUrl;
    byId('vlt-add-username').value = state._otpVerified.username;
    const pass = byId('vlt-add-app-pass');
    pass.value = '';
    showStep(2);
    pass.focus();
  } catch (err) {
    setError('vlt-add-otp-error', err && err.message ? err.message : String(err));
    resetButton('vlt-add-verify-btn', 'Verify Code');
  }
}

function onBack() {
  showStep(1);
  state._otpVerified = null;
  resetButton('vlt-add-verify-btn', 'Verify Code');
}

async function onConnect() {
  const password = byId('vlt-add-app-pass').value.trim();
  setError('vlt-add-error', '');
  if (!password) return setError('vlt-add-error', MESSAGES.noPassword);
  const pending = state._otpVerified || {};
  const siteUrl = stripTrailingSlash(pending.siteUrl || '');
  const username = pending.username || '';
  if (!siteUrl || !username) return setError('vlt-add-error', MESSAGES.expired);
  const btn = byId('vlt-add-confirm-btn');
  btn.disabled = true;
  btn.textContent = 'Connecting…';
  const saved = { siteUrl: state.siteUrl, credentials: state.credentials };
  try {
    state.siteUrl = siteUrl;
    state.credentials = basicCredentials(username, password);
    clearCache();
    await apiGet('overview', { period: '7d' });
  } catch (err) {
    state.siteUrl = saved.siteUrl;
    state.credentials = saved.credentials;
    clearCache();
    setError('vlt-add-error', err && err.message === 'auth' ? MESSAGES.authFailed : MESSAGES.unreachable);
    resetButton('vlt-add-confirm-btn', 'Connect');
    return;
  }
  persistSite(siteUrl, username, password, pending.siteLabel || '');
  state._otpVerified = null;
  renderSiteSwitcher();
  hideAddSiteOverlay();
  destroyCharts();
  renderView(state.view);
}

export function bindAddSite() {
  byId('vlt-add-verify-btn').addEventListener('click', onVerify);
  byId('vlt-add-cancel-btn').addEventListener('click', hideAddSiteOverlay);
  byId('vlt-add-back-btn').addEventListener('click', onBack);
  byId('vlt-add-confirm-btn').addEventListener('click', onConnect);
}
