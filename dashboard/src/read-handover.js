// Answers a page hands to the page that replaces it within one launch (the shell moving to the
// release folder of the plugin), so that the next page starts from them instead of asking the site
// again. Kept in session storage: it lives as long as the window and only until the next page reads it.
const KEY = 'vlt_handover';
// Older than this, a handover is not from the navigation just made (a reload much later, say).
export const HANDOVER_MAX_AGE_MS = 60000;

// url -> answer, taken once each by the page that received them.
let handed = {};

// The text kept for the next page: which site the answers are from, when, and the answers by URL.
export function toHandoverText(siteUrl, entries, now) {
  return JSON.stringify({ siteUrl, at: now, entries });
}

// The answers of a handover for this site, or {} when there is none, it is damaged, too old or
// from another site.
export function fromHandoverText(text, siteUrl, now) {
  if (typeof text !== 'string' || !siteUrl) return {};
  let record;
  try {
    record = JSON.parse(text);
  } catch {
    return {};
  }
  if (!record || typeof record !== 'object' || record.siteUrl !== siteUrl) return {};
  const age = now - record.at;
  if (!(age >= 0 && age <= HANDOVER_MAX_AGE_MS)) return {};
  const entries = record.entries;
  return entries && typeof entries === 'object' && !Array.isArray(entries) ? entries : {};
}

function sessionStore() {
  try {
    return globalThis.sessionStorage || null;
  } catch {
    return null; // storage switched off
  }
}

// Best effort: without session storage the next page simply asks again.
export function handOver(siteUrl, entries, now = Date.now()) {
  try {
    sessionStore()?.setItem(KEY, toHandoverText(siteUrl, entries, now));
  } catch {
    // full or unavailable
  }
}

// Reads and removes what the previous page handed over; -> the answers by URL for this site.
export function receiveHandover(siteUrl, now = Date.now()) {
  const store = sessionStore();
  let text = null;
  try {
    text = store ? store.getItem(KEY) : null;
    if (text !== null) store.removeItem(KEY);
  } catch {
    text = null;
  }
  handed = fromHandoverText(text, siteUrl, now);
  return handed;
}

// One handed-over answer, once; undefined when there is none.
export function takeHandedOver(url) {
  if (!Object.prototype.hasOwnProperty.call(handed, url)) return undefined;
  const value = handed[url];
  delete handed[url];
  return value;
}
