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
