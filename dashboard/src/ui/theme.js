// Light or dark: the system's preference unless the user picked one in the top bar's theme menu.
// The theme is an attribute on the root element; app.css holds both sets of colours.
import { readText, writeText } from '../store/storage.js';
import { setWindowColour } from '../platform/index.js';
import { applyChartColours } from './charts.js';
import { buildChoiceMenu } from './topbar-menu.js';
import { THEME_KEY, THEME_CHOICES, DARK_CHART_COLOURS, toThemeChoice, resolveTheme, toWindowColour } from './theme-model.js';

const DARK_QUERY = '(prefers-color-scheme: dark)';

let choice = 'system';
let media = null;
let picker = null;
let systemDark = false;
// The desktop shell was told a dark background: its toolkit went dark on our word, and WebKit
// reports that as the system's preference until the page is light again.
let askedDark = false;
let reported = '';

// The desktop shell draws its window in the page's background at the next start, until the page
// paints, and GTK's own parts dark while it is dark: told once per colour; a shell without the
// command refuses and nothing else happens.
function reportBackground(theme) {
  const colour = toWindowColour(getComputedStyle(document.documentElement).getPropertyValue('--vlt-bg'));
  if (!colour || colour === reported || !setWindowColour(colour)) return;
  reported = colour;
  askedDark = theme === 'dark';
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
  if (picker) picker.mark(choice);
}

// Focus that was in the menu goes back to its button.
export function closeThemeMenu() {
  return picker ? picker.close() : false;
}

function choose(value) {
  choice = toThemeChoice(value);
  writeText(THEME_KEY, choice);
  applyTheme();
}

function buildMenu(bar) {
  picker = buildChoiceMenu({
    id: 'vlt-theme-btn',
    menuId: 'vlt-theme-menu',
    symbol: '◐',
    label: 'theme.menu',
    attr: 'theme',
    choices: THEME_CHOICES,
    onChoose: choose,
  });
  bar.insertBefore(picker.wrap, bar.querySelector('.vlt-custom-dates'));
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
  if (bar && !picker) buildMenu(bar);
  applyTheme();
}
