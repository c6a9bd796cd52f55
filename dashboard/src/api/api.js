// The one door to the sites: every request to a plugin, its authentication, the caches and the typed
// errors. It draws nothing: the connection it finds goes to connection.js, a failure to its caller
// (ui/view-error.js shows a view's). A status is always checked before a body is read.
import { state, getConfig } from '../store/state.js';
import { getStorage } from '../store/storage.js';
import { dcWrite, dcRead } from '../store/data-cache.js';
import { buildParams, buildApiUrl, buildAuthHeaders, hasAuth, isNonceUrl, unwrapEnvelope, capRows } from './api-url.js';
import { stripTrailingSlash } from '../lib/urls.js';
import { renewedNonce } from './nonce-renewal.js';
import { setConnection } from './connection.js';

// No answer at all (the platform's network failure), as opposed to a bad answer.
export class NoAnswer extends TypeError {}

// No answer within the time limit: the site was reached, or at least the network was there.
export class TimedOut extends NoAnswer {}

// The site refused the credentials (401, or 403 after any nonce refresh). The message is the kind's name.
export class AuthError extends Error {
  constructor(status) {
    super('auth');
    this.status = status;
  }
}

// Any other unsuccessful status; `body` is the answer's JSON when it had any (WordPress errors carry a message).
export class HttpError extends Error {
  constructor(status, body = null) {
    super('HTTP ' + status);
    this.status = status;
    this.body = body;
  }
}

// A successful status whose body is not JSON; the parser's own message is kept.
export class NotJson extends SyntaxError {}

// The read was not sent: the keyring did not give the active site's password. The page says so in
// the view itself, so the view's own error display keeps out of it.
export class PasswordUnread extends Error {
  constructor() {
    super('password not read');
  }
}

// Awaited before a read goes out (set once at start-up): the active site's password may still be on
// its way from the keyring.
let beforeRead = null;

export function holdReadsWith(fn) {
  beforeRead = typeof fn === 'function' ? fn : null;
}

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

// A read that has not finished by then counts as no answer: a stalled site must not hold a view.
export const READ_TIME_LIMIT_MS = 20000;

// Every request leaves here, so every answer of the serving site can renew the nonce.
function send(url, init) {
  return fetch(url, init).then(takeRenewedNonce(url), (err) => {
    if (init && init.signal && init.signal.aborted) throw new TimedOut('The site did not answer within 20 seconds');
    const e = new NoAnswer(err && err.message ? err.message : 'Failed to fetch');
    e.cause = err;
    throw e;
  });
}

function takeRenewedNonce(url) {
  return (res) => {
    const config = getConfig();
    const nonce = renewedNonce(url, res, config);
    if (nonce) config.nonce = nonce;
    return res;
  };
}

// Runs `read(signal)` under the time limit, the body included; the timer goes with the read.
async function withTimeLimit(read) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), READ_TIME_LIMIT_MS);
  try {
    return await read(controller.signal);
  } catch (err) {
    if (controller.signal.aborted && !(err instanceof NoAnswer)) throw new TimedOut('The site did not answer within 20 seconds');
    throw err;
  } finally {
    clearTimeout(timer);
  }
}

// An answer we do not read would hold its connection until garbage collection.
function discard(res) {
  if (res.body && typeof res.body.cancel === 'function') res.body.cancel().catch(() => {});
}

async function readJson(res) {
  try {
    return await res.json();
  } catch (err) {
    throw new NotJson(err && err.message ? err.message : 'The answer is not JSON');
  }
}

// The JSON of an unsuccessful answer, or null when it has none (a proxy's HTML page, say).
async function readErrorBody(res) {
  try {
    return await res.json();
  } catch {
    return null;
  }
}

// Throws for any unsuccessful status; `refusals` are the statuses that mean refused credentials.
async function checkStatus(res, refusals = [401, 403]) {
  if (res.ok) return res;
  if (refusals.includes(res.status)) {
    discard(res);
    throw new AuthError(res.status);
  }
  throw new HttpError(res.status, await readErrorBody(res));
}

async function refreshNonce(signal) {
  const config = getConfig();
  const res = await send(stripTrailingSlash(config.autoSiteUrl) + '/wp-json/', {
    headers: { Accept: 'application/json' },
    signal,
  });
  if (!res.ok) {
    discard(res);
    return;
  }
  let body;
  try {
    body = await res.json();
  } catch {
    return; // no usable nonce: the repeat goes with the old one
  }
  if (body && typeof body.nonce === 'string' && body.nonce) config.nonce = body.nonce;
}

// `headersFor(url)`: the authentication of the site read (the active one unless told).
async function fetchPayload(url, signal, headersFor = getAuthHeaders) {
  let res = await send(url, { headers: headersFor(url), signal });
  if (res.status === 403 && isNonceUrl(url, getConfig())) {
    discard(res);
    await refreshNonce(signal);
    res = await send(url, { headers: headersFor(url), signal });
  }
  await checkStatus(res);
  return unwrapEnvelope(await readJson(res));
}

// A server error or an unreadable body is a site in trouble, not a verdict on the figures:
// with a stored copy it is handled like no answer.
export function isSiteTrouble(err) {
  return err instanceof NoAnswer || err instanceof NotJson || (err instanceof HttpError && err.status >= 500);
}

function staleCopy(url) {
  const mem = state.cache[url];
  if (mem !== undefined && mem !== null) return mem;
  return dcGet(url);
}

// A plugin read of the active site, with the in-memory and the persistent cache; without an
// answer it shows a banner and serves the last good payload when there is one. Lists are cut
// to the `limit` asked for, whatever the site sends. `ownDates`: the caller's own date range goes
// as given, not replaced by the chosen custom one.
export async function apiGet(endpoint, params, { ownDates = false } = {}) {
  const url = buildApiUrl(state.siteUrl, endpoint, ownDates ? params : buildParams(params, state));
  const hit = state.cache[url];
  if (hit) return hit;
  // The same read already on its way (a view drawn twice in quick succession, say) is shared.
  const pending = inFlight.get(url);
  if (pending) return pending;
  const read = readThrough(url, params);
  inFlight.set(url, read);
  const done = () => {
    if (inFlight.get(url) === read) inFlight.delete(url);
  };
  read.then(done, done);
  return read;
}

// Plugin reads on their way, by URL.
const inFlight = new Map();

// Settles once no plugin read is on its way (reads started meanwhile included).
export async function settleReads() {
  while (inFlight.size) await Promise.allSettled([...inFlight.values()]);
}

// Plugin reads numbered as they go out, and the number of the last one the site failed. Answers
// come in any order: one to a read sent before that failure says nothing of the site since, and
// must not take the banner away from the stored copies drawn behind it.
let readsSent = 0;
let lastFailedRead = 0;

async function readThrough(url, params) {
  if (beforeRead) await beforeRead();
  const sent = ++readsSent;
  let data;
  try {
    data = capRows(await withTimeLimit((signal) => fetchPayload(url, signal)), params && params.limit);
  } catch (err) {
    if (!isSiteTrouble(err)) throw err;
    const stale = staleCopy(url);
    if (!(err instanceof NoAnswer) && stale === undefined) throw err;
    const nav = globalThis.navigator;
    lastFailedRead = Math.max(lastFailedRead, sent);
    setConnection(nav && nav.onLine === false ? 'offline' : 'site-down');
    if (stale !== undefined) return stale;
    throw err;
  }
  state.cache[url] = data;
  dcSet(url, data);
  if (state.connState === 'site-down' && sent > lastFailedRead) setConnection(null);
  return data;
}

// One plugin read of any stored site with that site's own authentication (its credentials go to its
// own address only), under the same time limit and row caps as apiGet; no cache, no banner: a view
// reading many sites tells each one's state itself (see site-reads.js).
export function fetchSitePayload(site, url, limit) {
  const headersFor = (u) => buildAuthHeaders(u, getConfig(), site.siteUrl, site.credentials);
  return withTimeLimit(async (signal) => capRows(await fetchPayload(url, signal, headersFor), limit));
}

// The export file of the active site: only the authenticating header goes with it, nothing is cached.
export async function fetchExport(url) {
  const { Authorization, 'X-WP-Nonce': nonce } = getAuthHeaders(url);
  const headers = nonce ? { 'X-WP-Nonce': nonce } : Authorization ? { Authorization } : {};
  return checkStatus(await send(url, { headers, cache: 'no-store' }));
}

// The plugin's own description (version, channel); asked without credentials.
export function fetchPluginInfo() {
  const url = buildApiUrl(state.siteUrl, 'info');
  return withTimeLimit(async (signal) => {
    const res = await send(url, { headers: { Accept: 'application/json' }, signal });
    if (!res.ok) {
      discard(res);
      throw new HttpError(res.status);
    }
    return readJson(res);
  });
}

// Whether a site's plugin answers at all: its `info`, without credentials, caches or banners.
// Resolves with the status of any answer below 500; a server error rejects with HttpError.
export function pingSite(siteUrl) {
  const url = buildApiUrl(stripTrailingSlash(siteUrl), 'info');
  return withTimeLimit(async (signal) => {
    const res = await send(url, { headers: { Accept: 'application/json' }, signal, cache: 'no-store' });
    discard(res);
    if (res.status >= 500) throw new HttpError(res.status);
    return res.status;
  });
}

// One site's daily series over its own date range, with that site's own credentials (never the
// active site's), outside the caches and banners. Null when no credentials apply to it.
export async function readSiteDaily(site, dateFrom, dateTo) {
  const siteUrl = stripTrailingSlash(site.siteUrl);
  const url = buildApiUrl(siteUrl, 'overview', { period: 'custom', date_from: dateFrom, date_to: dateTo });
  const headers = buildAuthHeaders(url, getConfig(), siteUrl, site.credentials);
  if (!hasAuth(headers)) return null;
  return withTimeLimit(async (signal) => {
    const res = await checkStatus(await send(url, { headers, signal, cache: 'no-store' }));
    return unwrapEnvelope(await readJson(res));
  });
}

// First add-site step at the typed address: the plugin's answer to the code, without credentials.
// A refusal arrives as HttpError with WordPress's error body, when it sent one.
export async function postOtp(siteUrl, otp) {
  const res = await send(buildApiUrl(stripTrailingSlash(siteUrl), 'verify-otp'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify({ otp }),
  });
  await checkStatus(res, []);
  return readJson(res);
}

// The account's site list as the active site keeps it; null when no credentials apply.
export async function readSiteList() {
  const url = buildApiUrl(state.siteUrl, 'user-settings');
  const headers = getAuthHeaders(url);
  if (!hasAuth(headers)) return null;
  return withTimeLimit(async (signal) => readJson(await checkStatus(await send(url, { headers, signal }))));
}

// Hands one site the synced list, with that site's own credentials; skipped when it has none.
export async function pushSiteList(site, entries) {
  const url = buildApiUrl(site.siteUrl, 'user-settings');
  const headers = buildAuthHeaders(url, getConfig(), site.siteUrl, site.credentials);
  if (!hasAuth(headers)) return;
  headers['Content-Type'] = 'application/json';
  const res = await send(url, { method: 'POST', headers, body: JSON.stringify({ sites: entries }) });
  discard(res);
}

// The headers of the AI tool requests: the site's authentication and a JSON body. Taken once per
// drawing of the chat, for the site active then.
export function aiToolHeaders(siteUrl = state.siteUrl) {
  return { ...getAuthHeaders(buildApiUrl(siteUrl, 'ai/tool')), 'Content-Type': 'application/json' };
}

// One AI tool summary of a site. A refusal WordPress explains in JSON is the tool's answer, one that
// holds no data; an unsuccessful answer without JSON is an HttpError. No answer rejects with
// NoAnswer, a successful body that is not JSON with NotJson. No cache.
export async function postAiTool(siteUrl, headers, body) {
  const url = buildApiUrl(siteUrl, 'ai/tool');
  const res = await send(url, { method: 'POST', headers: withCurrentNonce(url, headers), body: JSON.stringify(body) });
  if (res.ok) return readJson(res);
  const refusal = await readErrorBody(res);
  if (refusal === null) throw new HttpError(res.status);
  return refusal;
}

// Headers taken earlier carry the nonce of their time; a chat left open outlives it.
function withCurrentNonce(url, headers) {
  const config = getConfig();
  if (!headers || !headers['X-WP-Nonce'] || !isNonceUrl(url, config)) return headers;
  return { ...headers, 'X-WP-Nonce': config.nonce };
}
