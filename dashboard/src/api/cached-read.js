// Reads that can be drawn before the site answers: the earlier answer kept for the same request,
// and, once the read settles, whether its figures are fresh or a stored copy (and from when).
import { state } from '../store/state.js';
import { apiGet } from './api.js';
import { siteReadUrl, storedEntry } from './site-reads.js';

const urlOf = (endpoint, params, ownDates) => siteReadUrl({ siteUrl: state.siteUrl }, endpoint, params, { ownDates });

// The stored answer ({ data, ts }) to draw at once, or null. Null too when this page load already
// holds the answer in memory: the read itself then answers at once.
export function peekAnswer(endpoint, params, { ownDates = false } = {}) {
  const url = urlOf(endpoint, params, ownDates);
  if (state.cache[url]) return null;
  return storedEntry(url) || null;
}

// apiGet, telling apart the site's own answer ({ data, stale: false }) from the stored copy it
// serves without one ({ data, stale: true, ts }). A copy is served only behind a connection banner.
export async function readAnswer(endpoint, params, { ownDates = false } = {}) {
  const url = urlOf(endpoint, params, ownDates);
  const asked = Date.now();
  const data = await apiGet(endpoint, params, { ownDates });
  if (state.connState === 'online') return { data, stale: false, ts: null };
  const entry = storedEntry(url);
  // Stored by this very read: the site did answer (an offline banner outlives a good answer).
  if (entry && entry.ts !== null && entry.ts >= asked) return { data, stale: false, ts: null };
  return { data, stale: true, ts: entry ? entry.ts : null };
}
