// The one choice of the platform face: the desktop shell's when its bridge is there at document
// start, else the browser's. The rest of the page calls these and never asks which face it has.
import * as browser from './browser.js';
import * as desktop from './desktop.js';

export { AI_KEY_SLOT, siteSlot, isNoKeyring, BRIDGE_ERROR } from './desktop.js';

export const FACES = Object.freeze({ browser, desktop });

export function detectPlatform(win = globalThis.window) {
  return win && win.vltDesktop && typeof win.vltDesktop.invoke === 'function' ? desktop : browser;
}

// A page has one window, so one choice, made at the first call; a test that puts in another
// window gets the choice made again.
let chosen = null;
let chosenFor;

export function platform() {
  const win = globalThis.window;
  if (!chosen || chosenFor !== win) {
    chosen = detectPlatform(win);
    chosenFor = win;
  }
  return chosen;
}

export const invoke = (command, args) => platform().invoke(command, args);
export const isDesktop = () => platform().isDesktop();
export const usesKeyring = () => platform().usesKeyring();
export const getSecret = (slot) => platform().getSecret(slot);
export const setSecret = (slot, secret) => platform().setSecret(slot, secret);
export const deleteSecret = (slot) => platform().deleteSecret(slot);
export const notificationsNeedPermission = () => platform().notificationsNeedPermission();
export const showNotifications = (notes) => platform().showNotifications(notes);
export const outputReport = (fileName, win) => platform().outputReport(fileName, win);
export const setWindowColour = (colour) => platform().setWindowColour(colour);
export const tellProgramLanguage = (code) => platform().tellProgramLanguage(code);
export const runsLocalModels = () => platform().runsLocalModels();
export const allowsSpeechRecognition = () => platform().allowsSpeechRecognition();
export const holdsEveryRelease = () => platform().holdsEveryRelease();
export const reachesEverySite = () => platform().reachesEverySite();
export const leavesForSitePage = () => platform().leavesForSitePage();
