// The top bar's language menu: each language named in itself; a choice is kept and applied at once.
import { LANGUAGES, language, keptLanguage, onLanguageChange, chooseLanguage } from '../i18n/i18n.js';
import { tellProgramLanguage } from '../platform/index.js';
import { buildChoiceMenu } from './topbar-menu.js';

// The desktop program's own few texts (its window's notice, its start-up errors) follow the
// system's languages, as the page does; a language the user chose is told to it, so they are in
// that one from its next start. The face tells it only a language it does not have already, so a
// tell that failed is made again at the next start.

// A globe: the sign for languages that needs no language to read, drawn in every font.
const GLOBE = '<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">' +
  '<circle cx="12" cy="12" r="10"/><path d="M2 12h20M12 2a15 15 0 0 1 0 20a15 15 0 0 1 0-20"/></svg>';

let picker = null;

export function closeLanguageMenu() {
  return picker ? picker.close() : false;
}

export function bindLanguageMenu() {
  const bar = document.querySelector('.vlt-topbar');
  if (!bar || picker) return;
  picker = buildChoiceMenu({
    id: 'vlt-lang-btn',
    menuId: 'vlt-lang-menu',
    icon: GLOBE,
    label: 'language.menu',
    attr: 'lang',
    choices: Object.entries(LANGUAGES).map(([value, label]) => ({ value, label, lang: value })),
    onChoose: async (code) => {
      if (await chooseLanguage(code)) tellProgramLanguage(code);
    },
  });
  bar.insertBefore(picker.wrap, bar.querySelector('.vlt-custom-dates'));
  picker.mark(language);
  onLanguageChange(picker.mark);
  if (keptLanguage) tellProgramLanguage(keptLanguage);
}
