// The colour theme: the user's choice and the theme it gives. Pure.
import { KEYS } from '../store/keys.js';

export const THEME_KEY = KEYS.theme;
export const THEME_CHOICES = [
  { value: 'system', label: 'theme.system' },
  { value: 'light', label: 'theme.light' },
  { value: 'dark', label: 'theme.dark' },
];

// A stored value that is not one of the choices (absent, damaged, from a later release) means "system".
export function toThemeChoice(stored) {
  return THEME_CHOICES.some((c) => c.value === stored) ? stored : 'system';
}

// -> 'light' or 'dark'.
export function resolveTheme(choice, systemPrefersDark) {
  if (choice === 'light' || choice === 'dark') return choice;
  return systemPrefersDark ? 'dark' : 'light';
}

// The page background as the desktop shell keeps it for its window: "#rrggbb" in lower case, or
// null for any other spelling (the shell takes nothing else).
export function toWindowColour(value) {
  const colour = String(value ?? '').trim().toLowerCase();
  return /^#[0-9a-f]{6}$/.test(colour) ? colour : null;
}

// Chart.js's own defaults are the light look; the dark one lifts text and grid off the dark surface.
export const DARK_CHART_COLOURS = { text: '#cbd5e1', grid: 'rgba(148,163,184,0.22)', surface: '#1e293b' };
