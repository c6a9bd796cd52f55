// Answers a page hands to the page that replaces it within one launch (the shell moving to the
// release folder of the plugin), so that the next page starts from them instead of asking the site
// again, and the place the user had: view, period and custom dates. Kept in session storage: it lives
// as long as the window and only until the next page reads it.
import { SESSION_KEYS } from '../store/keys.js';
import { isDay } from '../lib/days.js';

const KEY = SESSION_KEYS.handover;
// Older than this, a handover is not from the navigation just made (a reload much later, say).
export const HANDOVER_MAX_AGE_MS = 60000;

// url -> answer, taken once each by the page that received them.
let handed = {};
let handedPlace = null;

// The text kept for the next page: which site the answers are from, when, the answers by URL, and
// the user's place ({ view, period, dateFrom, dateTo }) when there is one.
export function toHandoverText(siteUrl, entries, now, place = null) {
  return JSON.stringify(place ? { siteUrl, at: now, entries, place } : { siteUrl, at: now, entries });
}

// The record of a handover for this site, or null when there is none, it is damaged, too old or
// from another site.
function readRecord(text, siteUrl, now) {
  if (typeof text !== 'string' || !siteUrl) return null;
  let record;
  try {
    record = JSON.parse(text);
  } catch {
    return null;
  }
  if (!record || typeof record !== 'object' || record.siteUrl !== siteUrl) return null;
  const age = now - record.at;
  return age >= 0 && age <= HANDOVER_MAX_AGE_MS ? record : null;
}

// The answers of a handover for this site, or {}.
export function fromHandoverText(text, siteUrl, now) {
  const entries = readRecord(text, siteUrl, now)?.entries;
  return entries && typeof entries === 'object' && !Array.isArray(entries) ? entries : {};
}

const isName = (v) => typeof v === 'string' && v !== '' && v.length <= 64;
const isDayOrNone = (v) => v === '' || isDay(v);

// The place handed over with the answers, or null when there is none or any part of it is malformed.
// Which views exist is the receiving page's to check.
export function placeFromHandoverText(text, siteUrl, now) {
  const place = readRecord(text, siteUrl, now)?.place;
  if (!place || typeof place !== 'object') return null;
  const { view, period, dateFrom, dateTo } = place;
  if (!isName(view) || !isName(period) || !isDayOrNone(dateFrom) || !isDayOrNone(dateTo)) return null;
  return { view, period, dateFrom, dateTo };
}

function sessionStore() {
  try {
    return globalThis.sessionStorage || null;
  } catch {
    return null; // storage switched off
  }
}

// Best effort: without session storage the next page simply asks again.
export function handOver(siteUrl, entries, now = Date.now(), place = null) {
  try {
    sessionStore()?.setItem(KEY, toHandoverText(siteUrl, entries, now, place));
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
  handedPlace = placeFromHandoverText(text, siteUrl, now);
  return handed;
}

// The place the previous page handed over with its answers, or null.
export function receivedPlace() {
  return handedPlace;
}

// One handed-over answer, once; undefined when there is none.
export function takeHandedOver(url) {
  if (!Object.prototype.hasOwnProperty.call(handed, url)) return undefined;
  const value = handed[url];
  delete handed[url];
  return value;
}
