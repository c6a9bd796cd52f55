// The one door to the desktop shell's bridge. In a browser neither global exists.

export function isDesktopShell() {
  const w = globalThis.window;
  return !!(w && (w.__VLT_IPC__ || w.vltDesktop));
}

export function invoke(command, args = {}) {
  const bridge = globalThis.window && globalThis.window.vltDesktop;
  if (!bridge || typeof bridge.invoke !== 'function') {
    return Promise.reject(new Error('The desktop bridge is not available.'));
  }
  return bridge.invoke(command, args);
}

// The shell's keyring. A slot is { kind: 'site', site: id } or { kind: 'ai-key' }.
export const AI_KEY_SLOT = Object.freeze({ kind: 'ai-key' });

export function siteSlot(id) {
  return { kind: 'site', site: String(id) };
}

// The stored text, or null when the keyring holds nothing for that slot.
export async function getSecret(slot) {
  const value = await invoke('secret_get', { ...slot });
  return typeof value === 'string' && value !== '' ? value : null;
}

export async function setSecret(slot, secret) {
  await invoke('secret_set', { ...slot, secret });
}

export async function deleteSecret(slot) {
  await invoke('secret_delete', { ...slot });
}

// A rejection of the bridge is an Error with the shell's sentence as its message and a `code`
// that says what kind of failure it is; the page tests the code, never the sentence.
export const BRIDGE_ERROR = Object.freeze({
  failed: 'failed',
  unknownCommand: 'unknown_command',
  invalidArgs: 'invalid_args',
  invalidMessage: 'invalid_message',
  forbidden: 'forbidden',
  noKeyring: 'no_keyring',
});

// No Secret Service, a keyring left locked, or one that did not answer: the page keeps secrets itself.
export function isNoKeyring(err) {
  return !!err && typeof err === 'object' && err.code === BRIDGE_ERROR.noKeyring;
}
