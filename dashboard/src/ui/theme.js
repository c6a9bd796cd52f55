// Light or dark: the system's preference unless the user picked one in the top bar's theme menu.
// The theme is an attribute on the root element; app.css holds both sets of colours.
import { readText, writeText } from '../store/storage.js';
import { isDesktopShell, invoke } from '../platform/desktop.js';
import { applyChartColours } from './charts.js';
import { buildChoiceMenu } from './topbar-menu.js';
import { THEME_KEY, THEME_CHOICES, DARK_CHART_COLOURS, toThemeChoice, resolveTheme, toWindowColour } from './theme-model.js';

const DARK_QUERY = '(prefers-color-scheme: dark)';

let choice = 'system';
let media = null;
let picker = null;
let reported = '';

// The desktop shell draws its window in the page's background at the next start, until the page
// paints: told once per colour; a shell without the command refuses and nothing else happens.
function reportBackground() {
  if (!isDesktopShell()) return;
  const colour = toWindowColour(getComputedStyle(document.documentElement).getPropertyValue('--vlt-bg'));
  if (!colour || colour === reported) return;
  reported = colour;
  invoke('set_window_background', { colour }).catch(() => {});
}

function applyTheme() {
  const theme = resolveTheme(choice, !!(media && media.matches));
  const root = document.documentElement;
  root.dataset.theme = theme;
  root.style.colorScheme = theme; // form controls and scroll bars follow
  applyChartColours(theme === 'dark' ? DARK_CHART_COLOURS : null);
  reportBackground();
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
  if (media) media.addEventListener('change', applyTheme);
  applyTheme();
}

export function bindThemeMenu() {
  const bar = document.querySelector('.vlt-topbar');
  if (bar && !picker) buildMenu(bar);
  applyTheme();
}
