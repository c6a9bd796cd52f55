// Light or dark: the system's preference unless the user picked one in the top bar's theme menu.
// The theme is an attribute on the root element; app.css holds both sets of colours.
import { readText, writeText } from '../store/storage.js';
import { isDesktopShell, invoke } from '../platform/desktop.js';
import { applyChartColours } from './charts.js';
import { topbarIconButton, markPopupOpen } from './topbar-button.js';
import { THEME_KEY, THEME_CHOICES, DARK_CHART_COLOURS, toThemeChoice, resolveTheme, toWindowColour } from './theme-model.js';

const DARK_QUERY = '(prefers-color-scheme: dark)';

let choice = 'system';
let media = null;
let systemDark = false;
// The desktop shell was told a dark background: its toolkit went dark on our word, and WebKit
// reports that as the system's preference until the page is light again.
let askedDark = false;
let button = null;
let menu = null;
let reported = '';

// The desktop shell draws its window in the page's background at the next start, until the page
// paints, and GTK's own parts dark while it is dark: told once per colour; a shell without the
// command refuses and nothing else happens.
function reportBackground(theme) {
  if (!isDesktopShell()) return;
  const colour = toWindowColour(getComputedStyle(document.documentElement).getPropertyValue('--vlt-bg'));
  if (!colour || colour === reported) return;
  reported = colour;
  askedDark = theme === 'dark';
  invoke('set_window_background', { colour }).catch(() => {});
}

// A change to dark while the shell has its toolkit dark may be our own echo, not the system's:
// "System" keeps the preference seen before. A change to light is always the system's.
function onSystemChange() {
  if (!askedDark || !media.matches) systemDark = media.matches;
  applyTheme();
}

function applyTheme() {
  const theme = resolveTheme(choice, systemDark);
  const root = document.documentElement;
  root.dataset.theme = theme;
  root.style.colorScheme = theme; // form controls and scroll bars follow
  applyChartColours(theme === 'dark' ? DARK_CHART_COLOURS : null);
  reportBackground(theme);
  if (menu) {
    for (const item of menu.children) item.setAttribute('aria-checked', String(item.dataset.theme === choice));
  }
}

// Focus that was in the menu goes back to its button.
export function closeThemeMenu() {
  if (!menu || menu.hidden) return false;
  const hadFocus = menu.contains(document.activeElement);
  menu.hidden = true;
  markPopupOpen(button, false);
  if (hadFocus) button.focus();
  return true;
}

// Up and Down move between the choices, Home and End to the ends; Tab leaves and closes.
function onMenuKey(e) {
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
}

function choose(value) {
  choice = toThemeChoice(value);
  writeText(THEME_KEY, choice);
  applyTheme();
  closeThemeMenu();
  button.focus();
}

function buildMenu(bar) {
  const wrap = document.createElement('div');
  wrap.className = 'vlt-theme-picker';
  button = topbarIconButton({ id: 'vlt-theme-btn', symbol: '◐', label: 'Theme' });
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  menu = document.createElement('div');
  menu.id = 'vlt-theme-menu';
  menu.className = 'vlt-theme-menu';
  menu.setAttribute('role', 'menu');
  menu.hidden = true;
  for (const { value, label } of THEME_CHOICES) {
    const item = document.createElement('button');
    item.type = 'button';
    item.className = 'vlt-theme-item';
    item.dataset.theme = value;
    item.setAttribute('role', 'menuitemradio');
    item.textContent = label;
    item.addEventListener('click', () => choose(value));
    menu.append(item);
  }
  button.addEventListener('click', (e) => {
    e.stopPropagation();
    menu.hidden = !menu.hidden;
    markPopupOpen(button, !menu.hidden);
    if (!menu.hidden) menu.querySelector('[aria-checked="true"]')?.focus();
  });
  menu.addEventListener('click', (e) => e.stopPropagation());
  menu.addEventListener('keydown', onMenuKey);
  document.addEventListener('click', closeThemeMenu);
  wrap.append(button, menu);
  bar.insertBefore(wrap, bar.querySelector('.vlt-custom-dates'));
}

// Applied before the first paint where possible (the bundle runs at the end of the body).
export function startTheme() {
  choice = toThemeChoice(readText(THEME_KEY));
  media = typeof globalThis.matchMedia === 'function' ? globalThis.matchMedia(DARK_QUERY) : null;
  systemDark = !!(media && media.matches);
  if (media) media.addEventListener('change', onSystemChange);
  applyTheme();
}

export function bindThemeMenu() {
  const bar = document.querySelector('.vlt-topbar');
  if (bar && !menu) buildMenu(bar);
  applyTheme();
}
