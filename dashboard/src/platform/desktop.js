// The desktop shell's face: every export of browser.js, done through the shell's bridge
// (window.vltDesktop.invoke, put in at document start by the shell). index.js chooses the face.

const BRIDGE_MISSING = 'The desktop bridge is not available.';

export function invoke(command, args = {}) {
  const bridge = globalThis.window && globalThis.window.vltDesktop;
  if (!bridge || typeof bridge.invoke !== 'function') return Promise.reject(new Error(BRIDGE_MISSING));
  return bridge.invoke(command, args);
}

// Only where a text must differ (the install offer, the AI settings' rows).
export const isDesktop = () => true;

// The shell's keyring. A slot is { kind: 'site', site: id } or { kind: 'ai-key' }.
export const AI_KEY_SLOT = Object.freeze({ kind: 'ai-key' });

export function siteSlot(id) {
  return { kind: 'site', site: String(id) };
}

export const usesKeyring = () => true;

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

// The shell's notifications need no permission; it folds a burst into one. True: shown here.
export const notificationsNeedPermission = () => false;

export function showNotifications(notes) {
  for (const { title, body, site } of notes) invoke('show_notification', { title, body, site }).catch(() => {});
  return true;
}

export const REPORT_PDF_COMMAND = 'save_report_pdf';

// A PDF in the download folder, made without a dialog. Rejects with the shell's sentence when the
// PDF could not be written.
export async function outputReport(fileName) {
  const answer = await invoke(REPORT_PDF_COMMAND, { name: fileName });
  return { saved: answer && typeof answer.path === 'string' ? answer.path : '' };
}

// The shell draws its window in this colour at the next start, until the page paints. True: told.
export function setWindowColour(colour) {
  invoke('set_window_background', { colour }).catch(() => {});
  return true;
}

// The shell reports its language as the first of the web view's languages (a kept choice, else the
// system's); it is told the page's only when that differs from what it last had.
const codeOf = (tag) => String(tag || '').toLowerCase().split(/[-_]/)[0];
let programLanguage = null;

export function tellProgramLanguage(code) {
  if (programLanguage === null) programLanguage = codeOf(globalThis.navigator?.languages?.[0] ?? globalThis.navigator?.language);
  if (code === programLanguage) return false;
  programLanguage = code;
  invoke('set_program_language', { language: code }).catch(() => {});
  return true;
}

// The shell finds, starts and lists a local Ollama server.
export const runsLocalModels = () => true;

// Recognition would take the shell's web process down.
export const allowsSpeechRecognition = () => false;

// The shell holds every archived release: it moves to the one the plugin's version asks for.
export const holdsEveryRelease = () => true;

// No cross-origin rule bars the shell from a site: a site that never answered may still be down.
export const reachesEverySite = () => true;

// The shell shows every site in its own window: it never leaves for the page a site serves.
export const leavesForSitePage = () => false;

// Tests only: the language the shell reported is read again.
export function resetDesktopFace() {
  programLanguage = null;
}
