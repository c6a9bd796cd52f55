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

// What a text costs in storage, in the units of a Latin-1 character. WebKit keeps Latin-1 text at
// one byte a character and any other text at two; Chromium counts every character once. The larger
// is taken, so room is never planned short.
export function storedSize(text) {
  const value = String(text ?? '');
  return /[^\u0000-\u00ff]/.test(value) ? value.length * 2 : value.length;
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
    entries.push({ key, ts, damaged, site: siteOfUrl(key.slice(DC_PREFIX.length)), size: storedSize(key) + storedSize(text) });
  }
  return entries.sort((a, b) => a.ts - b.ts);
}

// Damaged entries first (they hold nothing), then the given site's own by age, then other sites'.
function evictionOrder(entries, site, keep) {
  const rank = (e) => (e.damaged ? 0 : site !== null && e.site === site ? 1 : 2);
  return entries.filter((e) => e.key !== keep).sort((a, b) => rank(a) - rank(b) || a.ts - b.ts);
}

// Which entries to remove so `needed` characters come free, in eviction order; never more than
// `maxFree` characters in all. Returns the keys, or null when `needed` cannot be reached within that bound.
export function planEviction(entries, needed, { site = null, maxFree = Infinity, keep = null } = {}) {
  const keys = [];
  let freed = 0;
  for (const e of evictionOrder(entries, site, keep)) {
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

const PROBE_KEY = KEYS.roomProbe;

function fits(storage, key, value) {
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

// The room left in storage, in characters, found by writing a probe of halved sizes below `below`
// (a size known not to fit). Storage does not tell its free space any other way.
export function measureFreeSpace(storage, below) {
  let lo = 0;
  let hi = Math.max(0, Math.ceil(below));
  try {
    while (hi - lo > 1) {
      const mid = Math.floor((lo + hi) / 2);
      if (mid < PROBE_KEY.length || fits(storage, PROBE_KEY, 'x'.repeat(mid - PROBE_KEY.length))) lo = mid;
      else hi = mid;
    }
  } finally {
    try {
      storage.removeItem(PROBE_KEY);
    } catch {
      // nothing was written
    }
  }
  return lo;
}

// setItem that, when storage is full, removes just enough data-cache entries and tries again.
// What is needed is the write's size less what it replaces and less the room still free; entries
// go one at a time in eviction order until the write fits, so no more goes than the engine needs.
// `maxShare` bounds the share of the cache one write may remove: beyond it nothing is removed.
export function setWithEviction(storage, key, value, { maxShare = 1, site = null } = {}) {
  try {
    storage.setItem(key, value);
    return true;
  } catch (err) {
    if (!isQuotaError(err)) return false;
  }
  let old = null;
  try {
    old = storage.getItem(key);
  } catch {
    return false;
  }
  const replaced = old === null ? 0 : storedSize(key) + storedSize(old);
  const growth = storedSize(key) + storedSize(value) - replaced;
  const free = measureFreeSpace(storage, growth);
  const entries = listDataCacheEntries(storage);
  const total = entries.reduce((sum, e) => sum + e.size, 0);
  const needed = Math.max(growth - free, 1);
  const maxFree = total * maxShare;
  if (!planEviction(entries, needed, { site, maxFree, keep: key })) return false;
  // The least the write can need, counting each character once: no try before that much is free.
  const least = key.length + value.length - replaced - free;
  let freed = 0;
  for (const e of evictionOrder(entries, site, key)) {
    if (freed + e.size > maxFree) break;
    storage.removeItem(e.key);
    freed += e.size;
    if (freed >= least && fits(storage, key, value)) return true;
  }
  return false;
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
