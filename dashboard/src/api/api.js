// The one door to the sites: every request to a plugin, its authentication, the time limit and the
// typed errors; the reads through the caches (and their sharing) are cached-reads.js. Every request names the site it
// goes to (a site record: { id, siteUrl, credentials }), never the active one by itself. It draws
// nothing; a failure goes to its caller (ui/view-error.js shows a view's). A status is always
// checked before a body is read.
import { getConfig } from '../store/state.js';
import { buildApiUrl, buildAuthHeaders, siteAddress, hasAuth, isNonceUrl, unwrapEnvelope, capRows } from './api-url.js';
import { stripTrailingSlash } from '../lib/urls.js';
import { renewedNonce } from './nonce-renewal.js';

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

// Awaited with the site before a view's read goes out (set once at start-up): a stored site's
// password may still be on its way from the keyring.
let beforeRead = null;

export function holdReadsWith(fn) {
  beforeRead = typeof fn === 'function' ? fn : null;
}

// The hold's promise for `site`, or null without a hold (the read then goes out at once).
export function holdFor(site) {
  return beforeRead ? beforeRead(site) : null;
}

// The nonce for the serving site, else this site's own Basic credentials: never another site's.
function siteAuthHeaders(site, url) {
  return buildAuthHeaders(url, getConfig(), siteAddress(site), site ? site.credentials : '');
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

// The site's authentication is taken at each sending: a nonce refresh changes it.
async function fetchPayload(site, url, signal) {
  let res = await send(url, { headers: siteAuthHeaders(site, url), signal });
  if (res.status === 403 && isNonceUrl(url, getConfig())) {
    discard(res);
    await refreshNonce(signal);
    res = await send(url, { headers: siteAuthHeaders(site, url), signal });
  }
  await checkStatus(res);
  return unwrapEnvelope(await readJson(res));
}

// A server error or an unreadable body is a site in trouble, not a verdict on the figures:
// with a stored copy it is handled like no answer.
export function isSiteTrouble(err) {
  return err instanceof NoAnswer || err instanceof NotJson || (err instanceof HttpError && err.status >= 500);
}

// One plugin read of a site with that site's own authentication (its credentials go to its own
// address only), under the time limit, its lists cut to `limit`; no cache, no banner (cached-reads.js).
export function fetchSitePayload(site, url, limit) {
  return withTimeLimit(async (signal) => capRows(await fetchPayload(site, url, signal), limit));
}

// A site's export file: only the authenticating header goes with it, nothing is cached.
export async function fetchExport(site, url) {
  const { Authorization, 'X-WP-Nonce': nonce } = siteAuthHeaders(site, url);
  const headers = nonce ? { 'X-WP-Nonce': nonce } : Authorization ? { Authorization } : {};
  return checkStatus(await send(url, { headers, cache: 'no-store' }));
}

// The plugin's own description (version, channel); asked without credentials.
export function fetchPluginInfo(site) {
  const url = buildApiUrl(siteAddress(site), 'info');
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
export function pingSite(site) {
  const url = buildApiUrl(stripTrailingSlash(siteAddress(site)), 'info');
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
  const siteUrl = stripTrailingSlash(siteAddress(site));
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

// The account's site list as this site keeps it; null when no credentials apply.
export async function readSiteList(site) {
  const url = buildApiUrl(siteAddress(site), 'user-settings');
  const headers = siteAuthHeaders(site, url);
  if (!hasAuth(headers)) return null;
  return withTimeLimit(async (signal) => readJson(await checkStatus(await send(url, { headers, signal }))));
}

// Hands one site the synced list, with that site's own credentials; skipped when it has none.
export async function pushSiteList(site, entries) {
  const url = buildApiUrl(siteAddress(site), 'user-settings');
  const headers = siteAuthHeaders(site, url);
  if (!hasAuth(headers)) return;
  headers['Content-Type'] = 'application/json';
  const res = await send(url, { method: 'POST', headers, body: JSON.stringify({ sites: entries }) });
  discard(res);
}

// The headers of the AI tool requests: the site's authentication and a JSON body. Taken once per
// drawing of the chat, for the site active then.
export function aiToolHeaders(site) {
  return { ...siteAuthHeaders(site, buildApiUrl(siteAddress(site), 'ai/tool')), 'Content-Type': 'application/json' };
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
