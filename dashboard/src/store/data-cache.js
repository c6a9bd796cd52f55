// Persistent copy of the last good answer of every plugin URL, and room-making when storage is full.
// Pure over a Storage-like object (getItem, setItem, removeItem, key, length), so tests pass a fake.
import { KEYS } from './keys.js';

export const DC_PREFIX = KEYS.dataCache;

// One answer above this (serialized, in characters) is not kept: it would push out many others.
export const DC_MAX_ENTRY = 1_000_000;

// An answer may push out at most this share of the cache; beyond it the answer is not kept.
export const DC_MAX_EVICT_SHARE = 0.5;

export function isQuotaError(err) {
  if (!err) return false;
  return err.name === 'QuotaExceededError' || err.name === 'NS_ERROR_DOM_QUOTA_REACHED' || err.code === 22;
}

// The site a cached URL belongs to: everything before the REST path, lower-cased.
export function siteOfUrl(url) {
  const text = String(url || '');
  const at = text.indexOf('/wp-json/');
  return (at >= 0 ? text.slice(0, at) : text).toLowerCase();
}

// Every data-cache entry with its storing time and site; damaged entries count as oldest.
export function listDataCacheEntries(storage) {
  const entries = [];
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (!key || !key.startsWith(DC_PREFIX)) continue;
    const text = storage.getItem(key) || '';
    let ts = 0;
    let damaged = true;
    try {
      const rec = JSON.parse(text);
      if (rec && Number.isFinite(rec.ts)) {
        ts = rec.ts;
        damaged = false;
      }
    } catch {
      // damaged: evicted first
    }
    entries.push({ key, ts, damaged, site: siteOfUrl(key.slice(DC_PREFIX.length)), size: key.length + text.length });
  }
  return entries.sort((a, b) => a.ts - b.ts);
}

// Which entries to remove so `needed` characters come free: damaged ones first (they hold nothing),
// then the given site's own by age, then other sites' by age; never more than `maxFree` characters
// in all. Returns the keys, or null when `needed` cannot be reached within that bound.
export function planEviction(entries, needed, { site = null, maxFree = Infinity, keep = null } = {}) {
  const rank = (e) => (e.damaged ? 0 : site !== null && e.site === site ? 1 : 2);
  const order = entries.filter((e) => e.key !== keep).sort((a, b) => rank(a) - rank(b) || a.ts - b.ts);
  const keys = [];
  let freed = 0;
  for (const e of order) {
    if (freed >= needed) break;
    if (freed + e.size > maxFree) return null;
    keys.push(e.key);
    freed += e.size;
  }
  return freed >= needed ? keys : null;
}

// Removes the oldest entries until `needed` characters are free. Returns how many were removed.
export function evictOldest(storage, needed) {
  const plan = planEviction(listDataCacheEntries(storage), needed) || [];
  for (const k of plan) storage.removeItem(k);
  return plan.length;
}

// setItem that, when storage is full, removes just enough data-cache entries and tries once more.
// `maxShare` bounds the share of the cache one write may remove; `site` is evicted from first.
export function setWithEviction(storage, key, value, { maxShare = 1, site = null } = {}) {
  try {
    storage.setItem(key, value);
    return true;
  } catch (err) {
    if (!isQuotaError(err)) return false;
  }
  const entries = listDataCacheEntries(storage);
  const total = entries.reduce((sum, e) => sum + e.size, 0);
  // Overwriting a key frees its old value, so only the growth has to be found.
  const old = entries.find((e) => e.key === key);
  const needed = key.length + value.length - (old ? old.size : 0);
  const plan = planEviction(entries, Math.max(needed, 1), { site, maxFree: total * maxShare, keep: key });
  if (!plan || !plan.length) return false;
  for (const k of plan) storage.removeItem(k);
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

// False when the answer was not kept: too big, or no room within the eviction bound. An earlier
// copy of the same URL then stays.
export function dcWrite(storage, url, data, now = Date.now()) {
  const text = JSON.stringify({ ts: now, d: data });
  if (text === undefined || text.length > DC_MAX_ENTRY) return false;
  return setWithEviction(storage, DC_PREFIX + url, text, { maxShare: DC_MAX_EVICT_SHARE, site: siteOfUrl(url) });
}

// The stored payload and the time it was stored ({ data, ts }), or undefined when there is none
// (or it is damaged or null). `ts` is null for a copy kept without a readable time.
export function dcReadEntry(storage, url) {
  let text;
  try {
    text = storage.getItem(DC_PREFIX + url);
  } catch {
    return undefined;
  }
  if (!text) return undefined;
  try {
    const rec = JSON.parse(text);
    if (!rec || typeof rec !== 'object' || rec.d == null) return undefined;
    return { data: rec.d, ts: Number.isFinite(rec.ts) ? rec.ts : null };
  } catch {
    return undefined;
  }
}

// The stored payload, or undefined when there is none (or it is damaged or null).
export function dcRead(storage, url) {
  const entry = dcReadEntry(storage, url);
  return entry ? entry.data : undefined;
}
