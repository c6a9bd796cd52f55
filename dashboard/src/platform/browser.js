// The browser's face: the same exports as desktop.js, for a page with no shell around it.

const NO_SHELL = 'The desktop bridge is not available.';
const refuse = () => Promise.reject(new Error(NO_SHELL));

export const invoke = refuse;
export const isDesktop = () => false;

// Secrets stay in the records of local storage.
export const usesKeyring = () => false;
export const getSecret = refuse;
export const setSecret = refuse;
export const deleteSecret = refuse;

// The Notification API, asked only from the user's own click; the page shows them itself.
export const notificationsNeedPermission = () => true;
export const showNotifications = () => false;

// The print dialog, where the user prints or saves a PDF.
export async function outputReport(_fileName, win = globalThis) {
  win.print();
  return { printed: true };
}

// There is no window of ours to colour, and no program of ours to speak a language.
export const setWindowColour = () => false;
export const tellProgramLanguage = () => false;

// A browser reaches a model server over the network only.
export const runsLocalModels = () => false;
export const allowsSpeechRecognition = () => true;

// A browser holds one release: a new plugin version reloads the page.
export const holdsEveryRelease = () => false;

// A browser may be barred from a site by its cross-origin rules: only a site seen answering can be
// called down.
export const reachesEverySite = () => false;

// A site that serves its own copy of the page is shown there: the browser goes to it.
export const leavesForSitePage = () => true;
