// Reads of any stored site, not only the active one, for views that show many sites at once. Each
// goes with its own site's credentials; answers share the in-memory and the persistent cache with
// apiGet (both keyed by the full URL, so by site), and a site in trouble is answered from its
// stored copy without touching the page's connection banners: the view tells each site's state.
import { state } from '../store/state.js';
import { getStorage } from '../store/storage.js';
import { dcReadEntry } from '../store/data-cache.js';
import { buildParams, buildApiUrl } from './api-url.js';
import { fetchSitePayload, isSiteTrouble, dcSet } from './api.js';

export function siteReadUrl(site, endpoint, params, { ownDates = false } = {}) {
  return buildApiUrl(site.siteUrl, endpoint, ownDates ? params : buildParams(params, state));
}

// The stored copy of a read ({ data, ts }), or undefined; storage the platform refuses holds none.
export function storedEntry(url) {
  try {
    return dcReadEntry(getStorage(), url);
  } catch {
    return undefined;
  }
}

// What can be drawn before the site answers: this page load's own answer ({ data, ts: undefined }),
// else the stored copy ({ data, ts }, ts null when its time is unknown), else null.
export function peekSiteAnswer(site, endpoint, params, options) {
  const url = siteReadUrl(site, endpoint, params, options);
  const mem = state.cache[url];
  if (mem) return { data: mem, ts: undefined };
  return storedEntry(url) || null;
}

// -> { data, stale: false } from the site, or { data, stale: true, ts, error } from the stored copy
// when the site gave no usable answer (no answer, a server error, a body that is not JSON). Rejects
// with the typed error otherwise (AuthError for refused credentials) or when nothing is stored.
export async function readSiteAnswer(site, endpoint, params, options) {
  const url = siteReadUrl(site, endpoint, params, options);
  const hit = state.cache[url];
  // Offline, an answer held in memory is no fresher than the stored copy, and is told as such.
  const offline = globalThis.navigator && navigator.onLine === false;
  if (hit && !offline) return { data: hit, stale: false };
  let data;
  try {
    data = await fetchSitePayload(site, url, params && params.limit);
  } catch (err) {
    if (!isSiteTrouble(err)) throw err;
    const entry = storedEntry(url);
    if (!entry) throw err;
    return { data: entry.data, stale: true, ts: entry.ts, error: err };
  }
  state.cache[url] = data;
  dcSet(url, data);
  return { data, stale: false };
}
