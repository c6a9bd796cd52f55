// Persistent copy of the last good answer of every plugin URL, and room-making when storage is full.
// Pure over a Storage-like object (getItem, setItem, removeItem, key, length), so tests pass a fake.

export const DC_PREFIX = 'vlt_dc_';

export function isQuotaError(err) {
  if (!err) return false;
  return err.name === 'QuotaExceededError' || err.name === 'NS_ERROR_DOM_QUOTA_REACHED' || err.code === 22;
}

// Every data-cache entry with its storing time; damaged entries count as oldest.
export function listDataCacheEntries(storage) {
  const entries = [];
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (!key || !key.startsWith(DC_PREFIX)) continue;
    const text = storage.getItem(key) || '';
    let ts = 0;
    try {
      const rec = JSON.parse(text);
      if (rec && Number.isFinite(rec.ts)) ts = rec.ts;
    } catch {
      // damaged: evicted first
    }
    entries.push({ key, ts, size: key.length + text.length });
  }
  return entries.sort((a, b) => a.ts - b.ts);
}

// Removes the oldest entries until `needed` characters are free, and at least a quarter of
// the cache so the next writes do not evict again at once. Returns how many were removed.
export function evictOldest(storage, needed) {
  const entries = listDataCacheEntries(storage);
  const total = entries.reduce((sum, e) => sum + e.size, 0);
  const target = Math.max(needed, Math.ceil(total / 4));
  let freed = 0;
  let removed = 0;
  for (const e of entries) {
    if (freed >= target) break;
    storage.removeItem(e.key);
    freed += e.size;
    removed++;
  }
  return removed;
}

// setItem that, when storage is full, evicts old data-cache entries and tries once more.
export function setWithEviction(storage, key, value) {
  try {
    storage.setItem(key, value);
    return true;
  } catch (err) {
    if (!isQuotaError(err)) return false;
  }
  if (evictOldest(storage, key.length + value.length) === 0) return false;
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function dcWrite(storage, url, data, now = Date.now()) {
  return setWithEviction(storage, DC_PREFIX + url, JSON.stringify({ ts: now, d: data }));
}

// The stored payload, or undefined when there is none (or it is damaged or null).
export function dcRead(storage, url) {
  let text;
  try {
    text = storage.getItem(DC_PREFIX + url);
  } catch {
    return undefined;
  }
  if (!text) return undefined;
  try {
    const rec = JSON.parse(text);
    return rec && typeof rec === 'object' && rec.d != null ? rec.d : undefined;
  } catch {
    return undefined;
  }
}
