// The desktop program's own few texts (its window's notice, its start-up errors) follow the
// system's languages, as the page does, until the user chooses one in the page. The choice is told
// to the program once, kept as told, and told again only when it changes; a tell that fails is
// tried again at the next start. In a browser there is no program to tell.
import { readText, writeText } from '../store/storage.js';
import { KEYS } from '../store/keys.js';
import { isDesktopShell, invoke } from '../platform/desktop.js';

const sendToShell = (code) => (isDesktopShell()
  ? invoke('set_program_language', { language: code })
  : Promise.reject(new Error('no desktop program')));

// `code`: the user's kept choice, or null for none. -> a promise of whether it was told now.
export function tellProgramLanguage(code, send = sendToShell) {
  if (!code || readText(KEYS.programLanguage) === code) return Promise.resolve(false);
  return send(code).then(() => {
    writeText(KEYS.programLanguage, code);
    return true;
  }, () => false);
}
