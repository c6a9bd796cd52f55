// The top bar's Compare menu: the previous period, the same period last year, or nothing. A button
// that names the choice opens a menu of radio items, worked as the theme menu is.
import { COMPARE_CHOICES, readCompareChoice, writeCompareChoice } from '../store/compare-setting.js';
import { t, onLanguageChange } from '../i18n/i18n.js';
import { nameTexts } from './page-texts.js';
import { workMenu } from './topbar-menu.js';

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

let close = null;

// Focus that was in the menu goes back to its button.
export function closeCompareMenu() {
  return close ? close() : false;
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
  close = workMenu(button, menu);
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
