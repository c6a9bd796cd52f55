// The top bar's small symbol buttons (shortcuts, theme, language): one look, and a name for screen
// readers, since the symbol alone says nothing. `label` and `title` name messages.
import { nameTexts } from './page-texts.js';

export function topbarIconButton({ id, symbol, label, title = label }) {
  const btn = document.createElement('button');
  btn.type = 'button';
  btn.id = id;
  btn.className = 'vlt-topbar-icon-btn';
  btn.textContent = symbol;
  return nameTexts(btn, { i18nLabel: label, i18nTitle: title });
}

// A button's tooltip would lie over the first item of its own open panel: while the panel is open
// the button keeps its name (aria-label) and lends its title out; closed, it has it back.
export function markPopupOpen(btn, open) {
  btn.setAttribute('aria-expanded', String(open));
  if (open && btn.hasAttribute('title')) {
    btn.dataset.title = btn.title;
    btn.removeAttribute('title');
  } else if (!open && btn.dataset.title !== undefined) {
    btn.title = btn.dataset.title;
    delete btn.dataset.title;
  }
}
