// The one client for the active site's plugin: URL, authentication, caches, banners, error display.
import { state, getConfig } from './state.js';
import { getStorage } from './storage.js';
import { dcWrite, dcRead } from './data-cache.js';
import { buildParams, buildApiUrl, buildAuthHeaders, isNonceUrl, unwrapEnvelope } from './api-url.js';
import { hostname, stripTrailingSlash } from './sites-model.js';
import { esc } from './ui/format.js';
import { setLoading, showLogin } from './nav.js';

export function getAuthHeaders(url) {
  return buildAuthHeaders(url, getConfig(), state.siteUrl, state.credentials);
}

export function dcSet(key, data) {
  try {
    dcWrite(getStorage(), key, data);
  } catch {
    // a full or unreachable storage only costs the offline copy
  }
}

export function dcGet(key) {
  try {
    return dcRead(getStorage(), key);
  } catch {
    return undefined;
  }
}

// Marks a failure of fetch itself (no answer at all), as opposed to a bad answer.
class NoAnswer extends TypeError {}

function send(url, init) {
  return fetch(url, init).catch((err) => {
    const e = new NoAnswer(err && err.message ? err.message : 'Failed to fetch');
    e.cause = err;
    throw e;
  });
}

async function refreshNonce() {
  const config = getConfig();
  const res = await send(stripTrailingSlash(config.autoSiteUrl) + '/wp-json/', {
    headers: { Accept: 'application/json' },
  });
  if (!res.ok) return;
  let body;
  try {
    body = await res.json();
  } catch {
    return; // no usable nonce: the repeat goes with the old one
  }
  if (body && typeof body.nonce === 'string' && body.nonce) config.nonce = body.nonce;
}

async function fetchPayload(url) {
  let res = await send(url, { headers: getAuthHeaders(url) });
  if (res.status === 403 && isNonceUrl(url, getConfig())) {
    await refreshNonce();
    res = await send(url, { headers: getAuthHeaders(url) });
  }
  if (res.status === 401 || res.status === 403) throw new Error('auth');
  if (!res.ok) throw new Error('HTTP ' + res.status);
  return unwrapEnvelope(await res.json());
}

export async function apiGet(endpoint, params) {
  const url = buildApiUrl(state.siteUrl, endpoint, buildParams(params, state));
  const hit = state.cache[url];
  if (hit) return hit;
  let data;
  try {
    data = await fetchPayload(url);
  } catch (err) {
    if (!(err instanceof NoAnswer)) throw err;
    const nav = globalThis.navigator;
    setConnBanner(nav && nav.onLine === false ? 'offline' : 'site-down');
    const mem = state.cache[url];
    if (mem !== undefined && mem !== null) return mem;
    const stored = dcGet(url);
    if (stored !== undefined) return stored;
    throw err;
  }
  state.cache[url] = data;
  dcSet(url, data);
  if (state.connState === 'site-down') setConnBanner(null);
  return data;
}

export function setConnBanner(type) {
  const offline = document.getElementById('vlt-banner-offline');
  const down = document.getElementById('vlt-banner-site-down');
  if (!offline || !down) return;
  offline.hidden = type !== 'offline';
  down.hidden = type !== 'site-down';
  const name = document.getElementById('vlt-banner-site-name');
  if (type === 'site-down' && state.siteUrl && name) name.textContent = hostname(state.siteUrl);
  state.connState = type || 'online';
}

export function handleApiError(err, container) {
  setLoading(false);
  const message = err && err.message !== undefined ? err.message : String(err);
  if (message === 'auth') {
    showLogin();
    return;
  }
  if (container) {
    container.innerHTML = `<p class="vlt-empty">Could not load data (${esc(message)}). Check your connection and try refreshing.</p>`;
  }
}
