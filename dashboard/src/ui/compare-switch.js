// The top bar's Compare menu: the previous period, the same period last year, or nothing. A button
// that names the choice opens a menu of radio items, worked like the theme menu.
import { COMPARE_CHOICES, readCompareChoice, writeCompareChoice } from '../store/compare-setting.js';
import { t, onLanguageChange } from '../i18n/i18n.js';
import { nameTexts } from './page-texts.js';

// Each choice's name and note, by message.
const CHOICE_TEXTS = {
  previous: { label: 'compare.previousLine', note: 'compareMenu.previousNote' },
  year: { label: 'compare.yearLine', note: 'compareMenu.yearNote' },
  off: { label: 'compareMenu.off', note: 'compareMenu.offNote' },
};

let button = null;
let menu = null;
let choice = 'previous';

function showChoice() {
  button.querySelector('.vlt-compare-btn-text').textContent = t('compareMenu.button', { label: t(CHOICE_TEXTS[choice].label) });
  button.dataset.compare = choice;
  for (const item of menu.children) item.setAttribute('aria-checked', String(item.dataset.compare === choice));
}

function setOpen(open) {
  menu.hidden = !open;
  button.setAttribute('aria-expanded', String(open));
  // Under the button's right edge, unless a long choice takes it past the window's left one.
  menu.style.left = menu.style.right = '';
  if (open && menu.getBoundingClientRect().left < 0) Object.assign(menu.style, { left: '0', right: 'auto' });
}

// Focus that was in the menu goes back to its button.
export function closeCompareMenu() {
  if (!menu || menu.hidden) return false;
  const hadFocus = menu.contains(document.activeElement);
  setOpen(false);
  if (hadFocus) button.focus();
  return true;
}

// Up and Down move between the choices, Home and End to the ends; Tab leaves and closes.
function onMenuKey(e) {
  const items = [...menu.children];
  const at = items.indexOf(document.activeElement);
  if (e.key === 'Tab') {
    setOpen(false);
    return;
  }
  const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  items[(to + items.length) % items.length].focus();
}

function buildItem(value, onPick) {
  const { label, note } = CHOICE_TEXTS[value];
  const item = document.createElement('button');
  item.type = 'button';
  item.className = 'vlt-compare-item';
  item.dataset.compare = value;
  item.setAttribute('role', 'menuitemradio');
  const name = document.createElement('span');
  name.className = 'vlt-compare-item-label';
  name.id = `vlt-compare-item-${value}`;
  nameTexts(name, { i18n: label });
  const more = document.createElement('span');
  more.className = 'vlt-compare-item-note';
  more.id = `vlt-compare-note-${value}`;
  nameTexts(more, { i18n: note });
  item.setAttribute('aria-labelledby', name.id);
  item.setAttribute('aria-describedby', more.id);
  item.append(name, more);
  item.addEventListener('click', () => onPick(value));
  return item;
}

function buildMenu(slot, onChange) {
  button = document.createElement('button');
  button.type = 'button';
  button.id = 'vlt-compare-btn';
  button.className = 'vlt-compare-btn';
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'vlt-compare-menu');
  button.innerHTML = '<span class="vlt-compare-btn-text"></span><span class="vlt-compare-btn-caret" aria-hidden="true">▾</span>';
  menu = document.createElement('div');
  menu.id = 'vlt-compare-menu';
  menu.className = 'vlt-compare-menu';
  menu.setAttribute('role', 'menu');
  nameTexts(menu, { i18nLabel: 'compareMenu.menu' });
  menu.hidden = true;
  const pick = (value) => {
    const changed = value !== choice;
    choice = value;
    writeCompareChoice(choice);
    showChoice();
    closeCompareMenu();
    button.focus();
    if (changed) onChange(choice);
  };
  for (const value of COMPARE_CHOICES) menu.append(buildItem(value, pick));
  button.addEventListener('click', (e) => {
    e.stopPropagation();
    setOpen(menu.hidden);
    if (!menu.hidden) menu.querySelector('[aria-checked="true"]')?.focus();
  });
  menu.addEventListener('click', (e) => e.stopPropagation());
  menu.addEventListener('keydown', onMenuKey);
  document.addEventListener('click', closeCompareMenu);
  slot.append(button, menu);
}

// onChange(choice) after the user picked another comparison; once, at start-up.
export function bindCompareSwitch(onChange) {
  const slot = document.getElementById('vlt-compare-picker');
  if (!slot || menu) return;
  choice = readCompareChoice();
  buildMenu(slot, onChange);
  showChoice();
  onLanguageChange(showChoice);
}
