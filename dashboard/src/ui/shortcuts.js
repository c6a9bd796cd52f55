// Keyboard shortcuts and the sheet that lists them ("?", or the top bar's ⌨ button).
// The actions come from main.js as callbacks: openView(id), refresh(), closeAll() for Escape.
import { topbarIconButton } from './topbar-button.js';
import { keepFocusInside } from './focus.js';
import { resolveShortcut, stepPeriod, buildViewShortcuts, SHORTCUT_LIST } from './shortcut-model.js';
import { t, onLanguageChange } from '../i18n/i18n.js';
import { nameTexts } from './page-texts.js';

const byId = (id) => document.getElementById(id);
let pending = null;
let sheet = null;
let opener = null;

// Typing goes to fields, selects and the chat, never to shortcuts.
function isTyping(target) {
  if (!target || target.nodeType !== Node.ELEMENT_NODE) return false;
  if (target.isContentEditable) return true;
  return ['INPUT', 'SELECT', 'TEXTAREA'].includes(target.tagName);
}

function appShown() {
  const app = byId('vlt-app');
  return !!app && !app.hidden;
}

function buildRows(views) {
  const list = document.createElement('dl');
  list.className = 'vlt-shortcut-list';
  const rows = [...SHORTCUT_LIST.map((row) => ({ ...row, text: t(row.text) })), ...buildViewShortcuts(views)];
  for (const { keys, text } of rows) {
    const term = document.createElement('dt');
    keys.forEach((k, i) => {
      if (i) term.append(t('shortcuts.then'));
      const kbd = document.createElement('kbd');
      kbd.textContent = k;
      term.append(kbd);
    });
    const desc = document.createElement('dd');
    desc.textContent = text;
    list.append(term, desc);
  }
  return list;
}

function buildSheet(views) {
  const box = document.createElement('div');
  box.id = 'vlt-shortcuts';
  box.className = 'vlt-shortcut-sheet';
  box.hidden = true;
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', 'vlt-shortcuts-title');
  box.tabIndex = -1;
  const card = document.createElement('div');
  card.className = 'vlt-shortcut-card';
  const head = document.createElement('div');
  head.className = 'vlt-shortcut-head';
  const title = document.createElement('h2');
  title.id = 'vlt-shortcuts-title';
  nameTexts(title, { i18n: 'shortcuts.title' });
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'vlt-btn-ghost vlt-shortcut-close';
  nameTexts(close, { i18nLabel: 'shortcuts.closeButton' });
  close.textContent = '×';
  close.addEventListener('click', closeShortcutSheet);
  head.append(title, close);
  card.append(head, buildRows(views));
  box.append(card);
  box.addEventListener('click', (e) => { if (e.target === box) closeShortcutSheet(); });
  keepFocusInside(box);
  document.body.append(box);
  return box;
}

export function openShortcutSheet() {
  if (!sheet) return;
  opener = document.activeElement;
  sheet.hidden = false;
  sheet.focus();
}

export function closeShortcutSheet() {
  if (!sheet || sheet.hidden) return false;
  sheet.hidden = true;
  if (opener && opener.isConnected && typeof opener.focus === 'function') opener.focus();
  opener = null;
  return true;
}

function stepPeriodSelect(step) {
  const select = byId('vlt-period-select');
  if (!select) return;
  const periods = [...select.options].map((o) => o.value).filter((v) => v !== 'custom');
  const next = stepPeriod(periods, select.value, step);
  if (!next) return;
  select.value = next;
  select.dispatchEvent(new Event('change')); // the period control's own handler does the rest
}

function run(action, actions) {
  switch (action.type) {
    case 'escape': closeShortcutSheet(); actions.closeAll(); break;
    case 'sheet': if (sheet && !sheet.hidden) closeShortcutSheet(); else openShortcutSheet(); break;
    case 'view': closeShortcutSheet(); actions.openView(action.view); break;
    case 'period': stepPeriodSelect(action.step); break;
    case 'refresh': actions.refresh(); break;
    default: break;
  }
}

function addButton() {
  const bar = document.querySelector('.vlt-topbar');
  if (!bar) return;
  const btn = topbarIconButton({ id: 'vlt-shortcuts-btn', symbol: '⌨', label: 'shortcuts.title', title: 'shortcuts.button' });
  btn.addEventListener('click', openShortcutSheet);
  bar.insertBefore(btn, bar.querySelector('.vlt-custom-dates'));
}

// listViews() -> [{ id, label }] in sidebar order, the views this page has.
export function bindShortcuts(listViews, actions) {
  const views = listViews();
  sheet = buildSheet(views);
  // The rows name views and say "then" in the page's language.
  onLanguageChange(() => sheet.querySelector('.vlt-shortcut-list').replaceWith(buildRows(listViews())));
  addButton();
  const known = new Set(views.map((v) => v.id));
  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || e.isComposing) return;
    const key = { key: e.key, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey, typing: isTyping(e.target) };
    const result = resolveShortcut(key, pending);
    pending = result.pending;
    const { action } = result;
    if (!action || action.type === 'wait') return;
    if (action.type === 'escape') {
      run(action, actions);
      return; // Escape keeps its usual meaning in fields and dialogs too
    }
    if (!appShown() || (action.type === 'view' && !known.has(action.view))) return;
    e.preventDefault();
    run(action, actions);
  });
}
