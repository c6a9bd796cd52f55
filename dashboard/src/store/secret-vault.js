// Where each secret lives inside the desktop shell: the keyring when it took the secret and gave it
// back, otherwise the stored record as before. A secret leaves a record only after the keyring holds it.
import { usesKeyring, getSecret, setSecret, deleteSecret, isNoKeyring, siteSlot, AI_KEY_SLOT } from '../platform/index.js';

// Slot -> the secret the keyring was seen to hold.
const held = new Map();
// Slots that a stored record says are in the keyring, not yet read as empty.
const marked = new Set();
// Slot -> why its secret is not in the record: 'pending' (asked, no answer yet), 'failed' (the
// keyring answered with an error) or 'missing' (the keyring holds nothing for it).
const unread = new Map();
let keyringMissing = false;
let onMissing = () => {};
let onRead = () => {};
let queue = Promise.resolve();
// Slot -> the keyring read on its way (or last made) for it.
const readings = new Map();

export const slotKey = (slot) => (slot.kind === 'site' ? `site:${slot.site}` : slot.kind);

export function keyringInUse() {
  return usesKeyring();
}

// Ids the shell refuses, or that cannot name one slot, keep their secret in the record.
export function usableSiteId(id) {
  return typeof id === 'string' && id !== '' && id.length <= 256;
}

export function siteSlotOf(site) {
  return usableSiteId(site.id) ? siteSlot(site.id) : null;
}

export { AI_KEY_SLOT };

// Called on each keyring that is not there; the caller decides whether the user hears of it.
export function onKeyringMissing(fn) {
  onMissing = typeof fn === 'function' ? fn : () => {};
}

export function noteMarked(slot) {
  marked.add(slotKey(slot));
}

export function isMarked(slot) {
  return marked.has(slotKey(slot));
}

export function isHeld(slot, value) {
  return held.get(slotKey(slot)) === value;
}

// Writes and deletions run one after another, in the order the page asked for them.
export function serial(job) {
  const run = queue.then(job);
  queue = run.catch(() => {});
  return run;
}

// Called after every keyring read has settled, however late; the page decides what to redraw.
export function onSecretRead(fn) {
  onRead = typeof fn === 'function' ? fn : () => {};
}

export function unreadReason(slot) {
  return unread.get(slotKey(slot)) ?? null;
}

// Fills record[field] from the keyring. A slot the keyring cannot read stays marked, so the next
// write of the record keeps pointing at the keyring instead of dropping the secret.
export function readInto(record, field, slot) {
  const reading = readNow(record, field, slot);
  readings.set(slotKey(slot), reading);
  return reading;
}

// Settles once the last read asked for the slot has answered (at once when none was asked).
export function readingOf(slot) {
  return readings.get(slotKey(slot)) || Promise.resolve();
}

async function readNow(record, field, slot) {
  const key = slotKey(slot);
  unread.set(key, 'pending');
  try {
    const value = await getSecret(slot);
    if (value === null) {
      marked.delete(key);
      unread.set(key, 'missing');
    } else {
      unread.delete(key);
      // A secret typed in while the keyring was silent is newer than this one, and already kept.
      if (!record[field]) {
        held.set(key, value);
        record[field] = value;
      }
    }
  } catch {
    unread.set(key, 'failed'); // left marked: the record still points at the keyring
  }
  onRead(slot);
}

// True once the keyring holds exactly this secret (written, then read back).
export async function keep(slot, value) {
  if (isHeld(slot, value)) return true;
  if (keyringMissing) return false;
  try {
    await setSecret(slot, value);
    if ((await getSecret(slot)) !== value) return false;
    held.set(slotKey(slot), value);
    return true;
  } catch (err) {
    if (isNoKeyring(err)) {
      keyringMissing = true;
      onMissing();
    }
    return false;
  }
}

// The page stops knowing the slot's secret at once; the keyring keeps it until `forget`.
export function letGo(slot) {
  held.delete(slotKey(slot));
  marked.delete(slotKey(slot));
  unread.delete(slotKey(slot));
}

// Best effort: a secret left behind in the keyring is unreachable without its record.
export async function forget(slot) {
  letGo(slot);
  try {
    await deleteSecret(slot);
  } catch {
    // nothing more the page can do
  }
}

// Whether the keyring holds, or a record points at, any secret of this page.
export function anySecretKept() {
  return held.size > 0 || marked.size > 0;
}

// Every site slot the keyring may hold, for sign-out.
export function siteSlotsKnown() {
  const keys = new Set([...held.keys(), ...marked]);
  return [...keys].filter((k) => k.startsWith('site:')).map((k) => siteSlot(k.slice(5)));
}

// Tests only: back to a fresh page load.
export function resetVault() {
  held.clear();
  marked.clear();
  unread.clear();
  readings.clear();
  keyringMissing = false;
  onMissing = () => {};
  onRead = () => {};
  queue = Promise.resolve();
}

export function settled() {
  return queue;
}
