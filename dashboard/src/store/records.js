// The site list and the AI provider record. Inside the desktop shell their secrets live in the
// keyring (secret-vault.js); a record then carries a mark instead of its secret.
import { KEYS } from './keys.js';
import { getStorage, readText, writeText, removeKey, readJson } from './storage.js';
import {
  keyringInUse, siteSlotOf, AI_KEY_SLOT, noteMarked, isMarked, isHeld, serial, readInto, keep, forget,
  siteSlotsKnown, onKeyringMissing, onSecretRead, unreadReason, anySecretKept, letGo, readingOf,
} from './secret-vault.js';

// A stored record whose secret is in the keyring carries this field instead of the secret.
const IN_KEYRING = 'keyring';
const SITE_MARK = 'credentialsIn';
const AI_MARK = 'apiKeyIn';

export function readSites() {
  const list = readJson(KEYS.sites);
  if (!Array.isArray(list)) return [];
  const records = list.filter((s) => s && typeof s === 'object' && !Array.isArray(s));
  const shared = sharedIds(records);
  return records.map((stored) => {
    const { [SITE_MARK]: mark, ...site } = stored;
    const slot = siteSlotOf(site);
    if (mark === IN_KEYRING && slot && !site.credentials && !shared.has(site.id)) noteMarked(slot);
    return site;
  });
}

// Ids on more than one record (the account sync takes ids from outside): one keyring slot cannot
// tell those sites apart, so their secrets stay in the records and no secret is read for them.
function sharedIds(sites) {
  const seen = new Set();
  const shared = new Set();
  for (const s of sites) (seen.has(s.id) ? shared : seen).add(s.id);
  return shared;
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

function storeSites(sites) {
  const shared = sharedIds(sites);
  return overwriteSites(() => writeText(KEYS.sites, JSON.stringify(sites.map((s) => storedSite(s, shared)))));
}

// Only a secret the keyring was seen to hold leaves the record.
function storedSite(site, shared) {
  const slot = keyringInUse() && !shared.has(site.id) ? siteSlotOf(site) : null;
  if (!slot) return site;
  const creds = site.credentials;
  const inKeyring = creds ? isHeld(slot, creds) : isMarked(slot);
  return inKeyring ? { ...site, credentials: '', [SITE_MARK]: IN_KEYRING } : site;
}

function sitesToKeep(sites) {
  const shared = sharedIds(sites);
  return sites.filter((s) => typeof s.credentials === 'string' && s.credentials && siteSlotOf(s) && !shared.has(s.id));
}

let sitesWrite = 0;

// In a browser: written at once, true or false. In the shell: a promise of the same, settled once
// the secrets are in the keyring and the list is stored; a later write takes over a pending one.
export function writeSites(sites) {
  if (!keyringInUse()) return storeSites(sites);
  const mine = ++sitesWrite;
  return serial(async () => {
    if (mine !== sitesWrite) return true;
    await Promise.all(sitesToKeep(sites).map((s) => keep(siteSlotOf(s), s.credentials)));
    if (mine !== sitesWrite) return true;
    return storeSites(sites);
  });
}

// Settles once every keyring write asked for so far is done. A page about to be replaced waits for
// it: the list a pending write would store afterwards goes with the page otherwise.
export function writesDone() {
  return serial(() => {});
}

// After the list without that site is stored.
export function forgetSiteSecret(id) {
  if (!keyringInUse()) return Promise.resolve();
  const slot = siteSlotOf({ id });
  return slot ? serial(() => forget(slot)) : Promise.resolve();
}

export function readActiveId() {
  return readText(KEYS.active) || '';
}

export function writeActiveId(id) {
  return writeText(KEYS.active, id || '');
}

// What belongs to the sites and goes with them at sign-out: their cached answers, chat histories,
// plugin versions and alerts. Device settings (theme, period, compare, the AI provider and its key)
// and the user's own notes stay.
const SITE_DATA_PREFIXES = [KEYS.dataCache, KEYS.chat, KEYS.pluginVersion];
const SITE_DATA_KEYS = [KEYS.alerts, KEYS.alertSites];

function forgetSiteData() {
  const keys = [];
  try {
    const storage = getStorage();
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key && SITE_DATA_PREFIXES.some((p) => key.startsWith(p))) keys.push(key);
    }
  } catch {
    // storage that cannot be reached holds nothing to forget
  }
  for (const key of [...keys, ...SITE_DATA_KEYS]) removeKey(key);
}

// Sign-out: the list and what belongs to its sites go at once; the secrets of those sites (and of
// any other the keyring was seen to hold) follow once pending writes are done.
export function clearSites(sites = []) {
  overwriteSites(() => removeKey(KEYS.sites));
  removeKey(KEYS.active);
  forgetSiteData();
  if (!keyringInUse()) return Promise.resolve();
  sitesWrite += 1;
  const slots = new Set([...siteSlotsKnown(), ...sites.map(siteSlotOf).filter(Boolean)]);
  return serial(() => Promise.all([...slots].map(forget)));
}

// The endpoint the key in the keyring was entered for: a key is sent to no other.
let keyEndpoint = null;

export function readAiProvider() {
  const rec = readJson(KEYS.aiProvider);
  if (!rec || typeof rec !== 'object' || Array.isArray(rec)) return null;
  const { [AI_MARK]: mark, ...provider } = rec;
  if (mark === IN_KEYRING && !provider.apiKey) noteMarked(AI_KEY_SLOT);
  keyEndpoint = provider.endpoint;
  return provider;
}

// The keyring did not give the key at start-up: saving the other settings must not drop it.
function aiKeyUnread(record) {
  return isMarked(AI_KEY_SLOT) && aiKeyStatus(record) !== null;
}

function storeAiProvider(record) {
  const key = record.apiKey;
  const inKeyring = keyringInUse() && ((typeof key === 'string' && key !== '' && isHeld(AI_KEY_SLOT, key)) || aiKeyUnread(record));
  const stored = inKeyring ? { ...record, apiKey: '', [AI_MARK]: IN_KEYRING } : record;
  return writeText(KEYS.aiProvider, JSON.stringify(stored));
}

let aiWrite = 0;

// Save in AI Settings. In a browser: written at once, true or false. In the shell: a promise of the
// same; a key saved empty is also deleted from the keyring, after the record no longer points at it.
export function writeAiProvider(record) {
  if (!keyringInUse()) return storeAiProvider(record);
  const mine = ++aiWrite;
  // Another endpoint takes no key over: an unread key of the old one is let go at once, so nothing
  // asks the keyring for it on this record's behalf, and deleted below.
  if (record.endpoint !== keyEndpoint && !record.apiKey) letGo(AI_KEY_SLOT);
  keyEndpoint = record.endpoint;
  return serial(async () => {
    if (mine !== aiWrite) return true;
    const key = record.apiKey;
    if (typeof key === 'string' && key !== '') await keep(AI_KEY_SLOT, key);
    if (mine !== aiWrite) return true;
    const unreadKey = aiKeyUnread(record);
    const ok = storeAiProvider(record);
    if (ok && !key && !unreadKey) await forget(AI_KEY_SLOT);
    return ok;
  });
}

// Clear in AI Settings: the record goes at once, the key in the keyring after pending writes.
export function clearAiProvider() {
  removeKey(KEYS.aiProvider);
  keyEndpoint = null;
  if (!keyringInUse()) return Promise.resolve();
  aiWrite += 1;
  return serial(() => forget(AI_KEY_SLOT));
}

// How long start-up waits for the keyring. A healthy one answers in milliseconds (six reads took
// ~50 ms on a loaded machine); one that hangs would otherwise hold a blank window for the shell's
// 30 s per call. A keyring asking for its password is answered later and still fills the records in.
export const SECRET_WAIT_MS = 5000;

// Start-up in the shell: the secrets of the records just read, fetched from the keyring all at
// once; then records still holding their secret are moved, without waiting. Settles once every
// read has answered or `waitMs` has passed, whichever comes first. Null in a browser, so start-up
// there does not wait at all.
export function readStoredSecrets(sites, provider, { waitMs = SECRET_WAIT_MS, timer = setTimeout, cancel = clearTimeout } = {}) {
  if (!keyringInUse()) return null;
  const reads = [];
  for (const site of sites) {
    const slot = siteSlotOf(site);
    if (slot && !site.credentials && isMarked(slot)) reads.push(readInto(site, 'credentials', slot));
  }
  if (provider && !provider.apiKey && isMarked(AI_KEY_SLOT)) reads.push(readInto(provider, 'apiKey', AI_KEY_SLOT));
  const all = Promise.all(reads).then(() => {
    if (sitesToKeep(sites).some((s) => !isHeld(siteSlotOf(s), s.credentials))) writeSites(sites);
    if (provider && provider.apiKey && !isHeld(AI_KEY_SLOT, provider.apiKey)) writeAiProvider(provider);
  });
  if (!reads.length) return all;
  let handle;
  const limit = new Promise((resolve) => { handle = timer(resolve, waitMs); });
  return Promise.race([all, limit]).finally(() => cancel(handle));
}

// Why the site has no secret to send: null when it has one or never had one in the keyring, else
// 'pending', 'failed' or 'missing' (see secret-vault.js).
export function secretStatusOf(site) {
  if (!site || site.credentials) return null;
  const slot = keyringInUse() ? siteSlotOf(site) : null;
  return slot ? unreadReason(slot) : null;
}

// Asks the keyring again for record[field], kept in `slot`, when it did not arrive; settles once
// the keyring answered.
function reread(record, field, slot) {
  if (!record || !slot || record[field] || !isMarked(slot)) return Promise.resolve();
  return readInto(record, field, slot);
}

// Settles once the keyring has answered for the site's password (at once when it was not asked).
export function siteSecretRead(site) {
  const slot = site ? siteSlotOf(site) : null;
  return slot ? readingOf(slot) : Promise.resolve();
}

// Asks the keyring again for a site whose secret did not arrive.
export function rereadSiteSecret(site) {
  return reread(site, 'credentials', siteSlotOf(site));
}

export { onSecretRead };

// Why the AI key is not there to send: null when it is, or it was never in the keyring; else
// 'pending', 'failed' or 'missing' (see secret-vault.js).
export function aiKeyStatus(provider) {
  if (!provider || provider.apiKey || !keyringInUse()) return null;
  return unreadReason(AI_KEY_SLOT);
}

// Asks the keyring again for an AI key that did not arrive.
export function rereadAiKey(provider) {
  return reread(provider, 'apiKey', AI_KEY_SLOT);
}

// Whether anything stored points at the keyring, or a secret is on its way there: a page that does
// not know the keyring must not be opened on this storage.
export function secretsInKeyring() {
  if (!keyringInUse()) return false;
  if (anySecretKept()) return true;
  const sites = readJson(KEYS.sites);
  const provider = readJson(KEYS.aiProvider);
  return (Array.isArray(sites) && sites.some((s) => s && s[SITE_MARK] === IN_KEYRING)) ||
    !!(provider && provider[AI_MARK] === IN_KEYRING);
}

// The user hears once, ever, that the keyring is missing and secrets stay in storage.
export function onNoKeyringNotice(fn) {
  onKeyringMissing(() => {
    if (readText(KEYS.keyringNotice)) return;
    writeText(KEYS.keyringNotice, '1');
    if (typeof fn === 'function') fn();
  });
}
