// Local-storage access for the page's own keys. The site list goes through here only,
// so moving its secrets elsewhere later touches this one module.
import { setWithEviction } from './data-cache.js';

export const KEYS = {
  sites: 'vlt_sites',
  sitesDamaged: 'vlt_sites_damaged',
  active: 'vlt_active',
  period: 'vlt_period',
  dateFrom: 'vlt_date_from',
  dateTo: 'vlt_date_to',
  dataCache: 'vlt_dc_',
  aiProvider: 'vlt_ai_provider',
  chat: 'vlt_chat_',
  pluginVersion: 'vlt_pv_',
};

let backend = null;

// Tests hand in a fake; the page uses the platform's local storage.
export function useStorage(storage) {
  backend = storage;
}

export function getStorage() {
  return backend || globalThis.localStorage;
}

export function readText(key) {
  try {
    return getStorage().getItem(key);
  } catch {
    return null; // storage disabled by the platform
  }
}

// Makes room in the data cache when storage is full; false when the value could not be kept.
export function writeText(key, value) {
  try {
    return setWithEviction(getStorage(), key, String(value));
  } catch {
    return false;
  }
}

export function removeKey(key) {
  try {
    getStorage().removeItem(key);
  } catch {
    // nothing to remove from storage that cannot be reached
  }
}

// Damaged JSON counts as absent and stays stored until the key is written again.
export function readJson(key) {
  const text = readText(key);
  if (text === null || text === undefined) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export function readSites() {
  const list = readJson(KEYS.sites);
  if (!Array.isArray(list)) return [];
  return list.filter((s) => s && typeof s === 'object' && !Array.isArray(s));
}

// A stored list that does not read as a list. Empty or absent is no list at all, not damage.
function isDamagedList(text) {
  if (!text) return false;
  try {
    return !Array.isArray(JSON.parse(text));
  } catch {
    return true;
  }
}

let onKeptAside = () => {};

// The page tells the user, once, when a damaged list has been kept aside.
export function onSitesKeptAside(fn) {
  onKeptAside = typeof fn === 'function' ? fn : () => {};
}

// Before the list is written over: a damaged stored list is copied to the backup key (another
// free key when that one holds a different copy). False when the copy could not be made.
function keepDamagedSites() {
  const text = readText(KEYS.sites);
  if (!isDamagedList(text)) return null;
  let key = KEYS.sitesDamaged;
  const existing = readText(key);
  if (existing === text) return null; // kept on an earlier try
  if (existing !== null) key = `${KEYS.sitesDamaged}_${Date.now()}`;
  return writeText(key, text) ? key : false;
}

// Never writes over a damaged list that could not be kept aside first.
function overwriteSites(write) {
  const kept = keepDamagedSites();
  if (kept === false) return false;
  const ok = write();
  if (kept) onKeptAside(kept);
  return ok;
}

export function writeSites(sites) {
  return overwriteSites(() => writeText(KEYS.sites, JSON.stringify(sites)));
}

export function readActiveId() {
  return readText(KEYS.active) || '';
}

export function writeActiveId(id) {
  return writeText(KEYS.active, id || '');
}

export function clearSites() {
  overwriteSites(() => removeKey(KEYS.sites));
  removeKey(KEYS.active);
}

export function readAiProvider() {
  const rec = readJson(KEYS.aiProvider);
  return rec && typeof rec === 'object' && !Array.isArray(rec) ? rec : null;
}

export function writeAiProvider(record) {
  return writeText(KEYS.aiProvider, JSON.stringify(record));
}

export function clearAiProvider() {
  removeKey(KEYS.aiProvider);
}
