// Plugin reads through the caches, for the site each call names. An answer is kept in memory for
// this page load and on disk for the next; one that can be drawn before the site answers is peeked
// at. Every read settles with what the site gave and how fresh it is: { data, fresh, at }, `at` the
// time of the figures (null when unknown). Both caches are keyed by the full URL, so by site.
import { state } from '../store/state.js';
import { getStorage } from '../store/storage.js';
import { dcReadEntry, dcWrite } from '../store/data-cache.js';
import { buildParams, buildApiUrl, siteAddress } from './api-url.js';
import { fetchSitePayload, isSiteTrouble, holdFor, NoAnswer } from './api.js';
import { setConnection } from './connection.js';

// `ownDates`: the caller's own date range goes as given, not replaced by the chosen custom one.
function readUrl(site, endpoint, params, { ownDates = false } = {}) {
  return buildApiUrl(siteAddress(site), endpoint, ownDates ? params : buildParams(params, state));
}

// The stored copy of a read ({ data, ts }), or undefined; storage the platform refuses holds none.
export function storedEntry(url) {
  try {
    return dcReadEntry(getStorage(), url);
  } catch {
    return undefined;
  }
}

export function dcSet(key, data) {
  try {
    dcWrite(getStorage(), key, data);
  } catch {
    // a full or unreachable storage only costs the offline copy
  }
}

export function dcGet(key) {
  const entry = storedEntry(key);
  return entry ? entry.data : undefined;
}

// Plugin reads on their way, by URL.
const inFlight = new Map();

// The same read already on its way (a view drawn twice in quick succession, say) is shared.
function shareRead(url, start) {
  const pending = inFlight.get(url);
  if (pending) return pending;
  const read = start();
  inFlight.set(url, read);
  const done = () => {
    if (inFlight.get(url) === read) inFlight.delete(url);
  };
  read.then(done, done);
  return read;
}

// Settles once no plugin read is on its way (reads started meanwhile included).
export async function settleReads() {
  while (inFlight.size) await Promise.allSettled([...inFlight.values()]);
}

// When each answer held in memory came (answers handed over by an earlier page have no time here).
const answeredAt = new WeakMap();

function keep(url, data) {
  const at = Date.now();
  state.cache[url] = data;
  if (data && typeof data === 'object') answeredAt.set(data, at);
  dcSet(url, data);
  return at;
}

function timeOfHeld(url, data) {
  const at = data && typeof data === 'object' ? answeredAt.get(data) : undefined;
  if (at !== undefined) return at;
  const entry = storedEntry(url);
  return entry ? entry.ts : null;
}

const isOffline = () => !!globalThis.navigator && globalThis.navigator.onLine === false;

// The stored copy as a read serves it: { data, at }, or undefined.
function storedCopy(url) {
  const entry = storedEntry(url);
  return entry ? { data: entry.data, at: entry.ts } : undefined;
}

// The answer this page load holds, else the stored copy.
function lastGood(url) {
  const held = state.cache[url];
  if (held !== undefined && held !== null) return { data: held, at: timeOfHeld(url, held) };
  return storedCopy(url);
}

// The site's answer, kept; when the site gave no usable one (no answer, a server error, a body
// that is not JSON), `copyOf(url)` with the error. Rejects otherwise, or when there is no copy.
// Lists are cut to the `limit` asked for.
async function fetchThrough(site, url, params, copyOf) {
  try {
    const data = await fetchSitePayload(site, url, params && params.limit);
    return { data, fresh: true, at: keep(url, data) };
  } catch (err) {
    const copy = isSiteTrouble(err) ? copyOf(url) : undefined;
    if (copy === undefined) throw err;
    return { data: copy.data, fresh: false, at: copy.at, error: err };
  }
}

// A read of the site a view shows: a copy is served only behind a connection banner, which no
// answer at all raises too; the site's own answer ends 'site-down'.
// Reads numbered as they go out, and the number of the last one the site failed. Answers come in
// any order: one to a read sent before that failure says nothing of the site since, and must not
// take the banner away from the stored copies drawn behind it.
let readsSent = 0;
let lastFailedRead = 0;

async function readThrough(site, url, params) {
  const hold = holdFor(site);
  if (hold) await hold;
  const sent = ++readsSent;
  const raiseBanner = () => {
    lastFailedRead = Math.max(lastFailedRead, sent);
    setConnection(isOffline() ? 'offline' : 'site-down');
  };
  let answer;
  try {
    answer = await fetchThrough(site, url, params, lastGood);
  } catch (err) {
    if (err instanceof NoAnswer) raiseBanner();
    throw err;
  }
  if (!answer.fresh) raiseBanner();
  else if (state.connState === 'site-down' && sent > lastFailedRead) setConnection(null);
  return answer;
}

// -> { data, fresh, at } (and `error` beside a stored copy). An answer held in memory is fresh unless a banner says the site or the
// network is gone meanwhile; a stored copy is served only behind a connection banner.
export function readAnswer(site, endpoint, params, options) {
  const url = readUrl(site, endpoint, params, options);
  const held = state.cache[url];
  if (held) return Promise.resolve({ data: held, fresh: state.connState === 'online', at: timeOfHeld(url, held) });
  return shareRead(url, () => readThrough(site, url, params));
}

// readAnswer's figures alone.
export async function apiGet(site, endpoint, params, options) {
  return (await readAnswer(site, endpoint, params, options)).data;
}

// The stored answer ({ data, ts }) to draw at once, or null. Null too when this page load already
// holds the answer in memory: the read itself then answers at once.
export function peekAnswer(site, endpoint, params, options) {
  const url = readUrl(site, endpoint, params, options);
  if (state.cache[url]) return null;
  return storedEntry(url) || null;
}

// For views that show many sites at once: what can be drawn before the site answers, this page
// load's own answer ({ data, ts: undefined }), else the stored copy ({ data, ts }), else null.
export function peekSiteAnswer(site, endpoint, params, options) {
  const url = readUrl(site, endpoint, params, options);
  const held = state.cache[url];
  if (held) return { data: held, ts: undefined };
  return storedEntry(url) || null;
}

// For views that show many sites at once: the page's connection banners are left alone, the view
// tells each site's state. -> { data, fresh, at }, with `error` too for a stored copy served when the
// site gave no usable answer. Rejects with the typed error otherwise (AuthError for refused
// credentials) or when nothing is stored.
export async function readSiteAnswer(site, endpoint, params, options) {
  const url = readUrl(site, endpoint, params, options);
  const held = state.cache[url];
  // Offline, an answer held in memory is no fresher than the stored copy, and is told as such.
  if (held && !isOffline()) return { data: held, fresh: true, at: timeOfHeld(url, held) };
  return fetchThrough(site, url, params, storedCopy);
}

// A site not yet kept (the add-site candidate, a password typed again) tried with its own
// credentials: straight to the site, past both caches and the banners, and nothing is kept.
export function trySite(site) {
  return fetchSitePayload(site, readUrl(site, 'overview', { period: '7d' }));
}
