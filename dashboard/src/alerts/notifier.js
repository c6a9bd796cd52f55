// New alerts as desktop notifications: in the shell through its bridge (which folds a burst into one),
// in a browser through the Notification API once the user has turned it on and allowed it.
// A click on one tells the page through `onOpen(siteId)`.
import { notificationsNeedPermission, showNotifications } from '../platform/index.js';
import { t } from '../i18n/i18n.js';

const TITLES = { down: 'alerts.titleDown', up: 'alerts.titleUp', traffic: 'alerts.titleTraffic' };
const titleOf = (kind) => (TITLES[kind] ? t(TITLES[kind]) : 'Veltrano');
// The event the shell dispatches on the document when its notification is clicked.
const SHELL_CLICK_EVENT = 'vlt-notification-open';

let openSite = () => {};

export function bindNotifications(onOpen) {
  openSite = typeof onOpen === 'function' ? onOpen : () => {};
  document.addEventListener(SHELL_CLICK_EVENT, (e) => {
    const site = e.detail && typeof e.detail.site === 'string' ? e.detail.site : '';
    openSite(site);
  });
}

function browserApi() {
  const api = globalThis.Notification;
  return typeof api === 'function' ? api : null;
}

// Only browsers need to be asked; the shell's notifications need no permission.
export function canAskPermission() {
  return notificationsNeedPermission() && !!browserApi();
}

// Asked only from the user's own click on the panel's switch. True once allowed.
export async function askPermission() {
  const api = browserApi();
  if (!api) return false;
  if (api.permission === 'granted') return true;
  try {
    return (await api.requestPermission()) === 'granted';
  } catch {
    return false;
  }
}

function showInBrowser(api, alert) {
  const note = new api(titleOf(alert.kind), { body: alert.text, tag: alert.key });
  note.onclick = () => {
    window.focus();
    openSite(alert.site);
    note.close();
  };
}

// `notify` is the user's switch for browser notifications; the shell always shows them.
export function notifyAlerts(alerts, { notify }) {
  if (showNotifications(alerts.map((a) => ({ title: titleOf(a.kind), body: a.text, site: a.site })))) return;
  const api = browserApi();
  if (!notify || !api || api.permission !== 'granted') return;
  for (const a of alerts) {
    try {
      showInBrowser(api, a);
    } catch {
      // a browser that refuses the constructor (some need a service worker) shows none
    }
  }
}
