// The top bar's bell with the count of unread alerts, and its panel: the alerts, newest first,
// "Mark all as read" and the switches. The panel tells its owner through callbacks:
// onMarkRead(), onSwitch(name, on) -> a promise of the value that holds (a refused permission says no).
import { esc } from '../ui/format.js';
import { t, tHtml, onLanguageChange } from '../i18n/i18n.js';
import { formatClock, formatMarkMoment } from '../i18n/formats.js';
import { translatePage } from '../ui/page-texts.js';
import { markPopupOpen } from '../ui/topbar-button.js';

const BELL = '<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ' +
  'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">' +
  '<path d="M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9"/><path d="M10.3 21a1.94 1.94 0 0 0 3.4 0"/></svg>';

const SWITCHES = [
  { name: 'down', id: 'vlt-alerts-down-toggle', label: 'alerts.switchDown' },
  { name: 'traffic', id: 'vlt-alerts-traffic-toggle', label: 'alerts.switchTraffic' },
  { name: 'notify', id: 'vlt-alerts-notify-toggle', label: 'alerts.switchNotify', browserOnly: true },
];

let wrap = null;
let button = null;
let panel = null;
// What the panel shows, to write it anew in another language.
let shown = [];
let lastCheck = null;

const byId = (id) => document.getElementById(id);

const toTime = formatMarkMoment;

export function buildAlertItems(alerts) {
  return alerts.map((a) => `<li class="vlt-alert${a.read ? '' : ' vlt-alert-unread'}" data-kind="${esc(a.kind)}">` +
    (a.read ? '' : `<span class="vlt-sr-only">${tHtml('alerts.unread')}</span>`) +
    `<span class="vlt-alert-text">${esc(a.text)}</span>` +
    `<time class="vlt-alert-time" datetime="${esc(new Date(a.at).toISOString())}">${esc(toTime(a.at))}</time></li>`).join('');
}

function buildPanel(withNotify) {
  const switches = SWITCHES.filter((s) => withNotify || !s.browserOnly).map((s) =>
    `<label class="vlt-alerts-switch"><input type="checkbox" role="switch" id="${s.id}" data-switch="${s.name}"> <span data-i18n="${s.label}"></span></label>`).join('');
  return '<div class="vlt-alerts-head"><h2 id="vlt-alerts-title" data-i18n="alerts.title"></h2>' +
    '<button type="button" id="vlt-alerts-read-btn" class="vlt-btn-ghost" data-i18n="alerts.markRead"></button></div>' +
    `<div class="vlt-alerts-switches">${switches}</div>` +
    '<p id="vlt-alerts-notify-hint" class="vlt-alerts-hint" role="status" hidden></p>' +
    '<p id="vlt-alerts-checked" class="vlt-alerts-hint" hidden></p>' +
    '<ul id="vlt-alerts-list" class="vlt-alerts-list"></ul>' +
    '<p id="vlt-alerts-empty" class="vlt-alerts-empty" data-i18n="alerts.empty"></p>';
}

export function isAlertsPanelOpen() {
  return !!panel && !panel.hidden;
}

export function openAlertsPanel() {
  if (!panel) return;
  panel.hidden = false;
  markPopupOpen(button, true);
  panel.focus();
}

// Focus goes back to the bell when it was inside the panel (Escape, the bell, a close by keyboard).
export function closeAlertsPanel({ refocus = true } = {}) {
  if (!isAlertsPanelOpen()) return false;
  const inside = panel.contains(document.activeElement);
  panel.hidden = true;
  markPopupOpen(button, false);
  if (refocus && inside) button.focus();
  return true;
}

function bindSwitches(onSwitch) {
  panel.addEventListener('change', async (e) => {
    const box = e.target.closest('input[data-switch]');
    if (!box) return;
    const wanted = box.checked;
    const held = await onSwitch(box.dataset.switch, wanted);
    box.checked = held;
    const hint = byId('vlt-alerts-notify-hint');
    if (box.dataset.switch === 'notify' && hint) {
      hint.textContent = wanted && !held ? t('alerts.notAllowed') : '';
      hint.hidden = !(wanted && !held);
    }
  });
}

// Builds the bell into the top bar once.
export function mountAlertsPanel({ withNotify, onMarkRead, onSwitch }) {
  const bar = document.querySelector('.vlt-topbar');
  if (!bar || wrap) return;
  wrap = document.createElement('div');
  wrap.className = 'vlt-alerts-picker';
  button = document.createElement('button');
  button.type = 'button';
  button.id = 'vlt-alerts-btn';
  button.className = 'vlt-topbar-icon-btn vlt-alerts-btn';
  button.dataset.i18nTitle = 'alerts.title';
  button.dataset.i18nLabel = 'alerts.title'; // its name while the title is lent out
  button.setAttribute('aria-haspopup', 'dialog');
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'vlt-alerts-panel');
  button.innerHTML = `${BELL}<span id="vlt-alerts-count" class="vlt-alerts-count" hidden></span>`;
  panel = document.createElement('div');
  panel.id = 'vlt-alerts-panel';
  panel.className = 'vlt-alerts-panel';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-labelledby', 'vlt-alerts-title');
  panel.tabIndex = -1;
  panel.hidden = true;
  panel.innerHTML = buildPanel(withNotify);
  wrap.append(button, panel);
  translatePage(wrap);
  const theme = bar.querySelector('.vlt-theme-picker');
  bar.insertBefore(wrap, theme || bar.querySelector('.vlt-custom-dates'));

  button.addEventListener('click', (e) => {
    e.stopPropagation();
    if (isAlertsPanelOpen()) closeAlertsPanel();
    else openAlertsPanel();
  });
  panel.addEventListener('click', (e) => e.stopPropagation());
  panel.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.stopPropagation();
    closeAlertsPanel();
  });
  // Tabbing out of the panel closes it; focus stays where the user took it.
  wrap.addEventListener('focusout', (e) => {
    if (e.relatedTarget && !wrap.contains(e.relatedTarget)) closeAlertsPanel({ refocus: false });
  });
  document.addEventListener('click', () => closeAlertsPanel({ refocus: false }));
  byId('vlt-alerts-read-btn').addEventListener('click', onMarkRead);
  bindSwitches(onSwitch);
  onLanguageChange(() => {
    showAlerts(shown);
    if (lastCheck) showLastCheck(...lastCheck);
  });
}

export function showSwitches(switches) {
  for (const s of SWITCHES) {
    const box = byId(s.id);
    if (box) box.checked = !!switches[s.name];
  }
}

// When the sites were last asked; an offline round is named as such, since it alerts about nothing.
export function showLastCheck(at, offline) {
  const line = byId('vlt-alerts-checked');
  if (!line) return;
  lastCheck = [at, offline];
  const time = formatClock(at);
  line.textContent = t(offline ? 'alerts.checkedOffline' : 'alerts.checked', { time });
  line.hidden = false;
}

export function showAlerts(alerts) {
  if (!panel) return;
  shown = alerts;
  const unread = alerts.filter((a) => !a.read).length;
  const count = byId('vlt-alerts-count');
  count.textContent = unread ? String(unread) : '';
  count.hidden = unread === 0;
  button.setAttribute('aria-label', unread ? t('alerts.unreadCount', { n: unread }) : t('alerts.title'));
  byId('vlt-alerts-list').innerHTML = buildAlertItems(alerts);
  byId('vlt-alerts-empty').hidden = alerts.length > 0;
}
