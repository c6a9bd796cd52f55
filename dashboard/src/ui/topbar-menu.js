// A top bar button with a menu of choices (the theme, the language, the comparison): a click opens
// it on the current choice, Up and Down move between the choices, Home and End to the ends, Tab leaves and
// closes it, and a click elsewhere closes it. The chosen item is the one checked.
import { topbarIconButton, markPopupOpen } from './topbar-button.js';
import { nameTexts } from './page-texts.js';

// Works `menu` from `button`; -> close(), which says whether it was open. Focus that was in the
// menu goes back to the button.
export function workMenu(button, menu) {
  const close = () => {
    if (menu.hidden) return false;
    const hadFocus = menu.contains(document.activeElement);
    menu.hidden = true;
    markPopupOpen(button, false);
    if (hadFocus) button.focus();
    return true;
  };
  button.addEventListener('click', (e) => {
    e.stopPropagation();
    menu.hidden = !menu.hidden;
    markPopupOpen(button, !menu.hidden);
    if (menu.hidden) return;
    // Under its button's right edge, unless that takes it past the window's left one (a button
    // at the start of a wrapped top bar, a long choice).
    menu.style.left = menu.style.right = '';
    if (menu.getBoundingClientRect().left < 0) Object.assign(menu.style, { left: '0', right: 'auto' });
    menu.querySelector('[aria-checked="true"]')?.focus();
  });
  menu.addEventListener('click', (e) => e.stopPropagation());
  menu.addEventListener('keydown', (e) => {
    const items = [...menu.children];
    const at = items.indexOf(document.activeElement);
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 }[e.key];
    if (e.key === 'Tab') {
      menu.hidden = true;
      markPopupOpen(button, false);
      return;
    }
    if (to === undefined) return;
    e.preventDefault();
    items[(to + items.length) % items.length].focus();
  });
  document.addEventListener('click', close);
  return close;
}

// choices: [{ value, label, lang? }]: a label is a message, unless the choice names its `lang`
// (a language written in itself); `attr` names the items' data attribute holding the value;
// `icon` (markup) draws the button instead of the text `symbol`; `label` names its message.
export function buildChoiceMenu({ id, menuId, symbol, icon, label, attr, choices, onChoose }) {
  const wrap = document.createElement('div');
  wrap.className = 'vlt-theme-picker';
  const button = topbarIconButton({ id, symbol, label });
  if (icon) button.innerHTML = icon;
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  const menu = document.createElement('div');
  menu.id = menuId;
  menu.className = 'vlt-theme-menu';
  menu.setAttribute('role', 'menu');
  menu.hidden = true;

  const close = workMenu(button, menu);
  for (const choice of choices) {
    const item = document.createElement('button');
    item.type = 'button';
    item.className = 'vlt-theme-item';
    item.dataset[attr] = choice.value;
    item.setAttribute('role', 'menuitemradio');
    if (choice.lang) {
      item.lang = choice.lang;
      item.textContent = choice.label;
    } else nameTexts(item, { i18n: choice.label });
    item.addEventListener('click', () => {
      onChoose(choice.value);
      close();
      button.focus();
    });
    menu.append(item);
  }
  wrap.append(button, menu);
  return {
    wrap,
    button,
    menu,
    close,
    // Marks the item whose value is `value` as the chosen one.
    mark(value) {
      for (const item of menu.children) item.setAttribute('aria-checked', String(item.dataset[attr] === value));
    },
  };
}
