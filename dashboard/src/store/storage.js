// Plain local-storage access for the page's own keys (store/keys.js). The site list and the AI
// provider record are written through records.js: inside the desktop shell their secrets live in
// the keyring.
import { setWithEviction } from './data-cache.js';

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
