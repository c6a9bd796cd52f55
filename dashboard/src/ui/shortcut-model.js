// The keyboard shortcuts: which key does what. Pure; the page reads its keys through ui/shortcuts.js.
import { t } from '../i18n/i18n.js';
//
// Views are reached with "g" then a letter (as in many web tools), so that single letters stay free
// and each view gets its own mnemonic letter instead of a number nobody remembers past 9:
//   g l All Sites (the whole "list"), g o Overview, g p Pages, g a Audience, g r Referrers, g b Behavior, g w WooCommerce,
//   g c Campaigns, g f User Flow, g k Clicks, g h Heatmap, g e Export, g i Install,
//   g s AI Settings, g t AI Chat ("talk").

export const VIEW_KEYS = {
  portfolio: 'l', overview: 'o', pages: 'p', audience: 'a', referrers: 'r', behavior: 'b', woocommerce: 'w', campaigns: 'c',
  'user-flow': 'f', clicks: 'k', heatmap: 'h', export: 'e', install: 'i', 'ai-settings': 's', 'ai-chat': 't',
};

const VIEW_BY_KEY = Object.fromEntries(Object.entries(VIEW_KEYS).map(([view, key]) => [key, view]));

// `text` names the row's message.
export const SHORTCUT_LIST = [
  { keys: ['?'], text: 'shortcuts.list' },
  { keys: ['Esc'], text: 'shortcuts.close' },
  { keys: ['['], text: 'shortcuts.previous' },
  { keys: [']'], text: 'shortcuts.next' },
  { keys: ['r'], text: 'shortcuts.refresh' },
];

// The sheet's rows for the views given (in sidebar order), with the shortcut of each.
export function buildViewShortcuts(views) {
  return views.filter(({ id }) => Object.hasOwn(VIEW_KEYS, id))
    .map(({ id, label }) => ({ keys: ['g', VIEW_KEYS[id]], text: t('shortcuts.goTo', { view: label }) }));
}

// key: { key, ctrlKey, altKey, metaKey, typing } (typing: the focus is in a field or the chat);
// pending: 'g' after a "g", else null. -> { action, pending }; action is null when the key is not ours
// and is left to the field, the browser or the desktop.
export function resolveShortcut(key, pending = null) {
  const none = { action: null, pending: null };
  // "[" and "]" are read from the character typed: where a layout types them with AltGr (German,
  // French, Spanish) Windows reports Ctrl+Alt as well. Cmd+[ stays the browser's "back".
  if ((key.key === '[' || key.key === ']') && !key.metaKey && !key.typing && pending !== 'g') {
    return { action: { type: 'period', step: key.key === '[' ? -1 : 1 }, pending: null };
  }
  if (key.ctrlKey || key.altKey || key.metaKey) return none;
  if (key.key === 'Escape') return { action: { type: 'escape' }, pending: null };
  if (key.typing) return none;
  if (pending === 'g') {
    const view = Object.hasOwn(VIEW_BY_KEY, key.key) ? VIEW_BY_KEY[key.key] : null;
    return { action: view ? { type: 'view', view } : null, pending: null };
  }
  switch (key.key) {
    case '?': return { action: { type: 'sheet' }, pending: null };
    case 'g': return { action: { type: 'wait' }, pending: 'g' };
    case '[': return { action: { type: 'period', step: -1 }, pending: null };
    case ']': return { action: { type: 'period', step: 1 }, pending: null };
    case 'r': return { action: { type: 'refresh' }, pending: null };
    default: return none;
  }
}

// The period one step before or after `current` among the menu's fixed periods (a custom range has
// no neighbours); null at either end.
export function stepPeriod(periods, current, step) {
  const at = periods.indexOf(current);
  if (at < 0) return null;
  const next = at + step;
  return next >= 0 && next < periods.length ? periods[next] : null;
}
