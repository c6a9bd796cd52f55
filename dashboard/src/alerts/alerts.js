// Alerts as the page starts them: the bell and its panel, the watcher's rounds over every stored
// site, and the notifications of what a round found. `onOpenSite(id)` comes from main.js: a click
// on a notification shows that site's Overview.
import { state } from '../store/state.js';
import { reachesEverySite } from '../platform/index.js';
import {
  readAlerts, writeAlerts, readSwitches, writeSwitches, readSiteStates, writeSiteStates, addAlerts,
} from './alert-store.js';
import { runRound, startWatcher } from './watcher.js';
import { bindNotifications, notifyAlerts, canAskPermission, askPermission } from './notifier.js';
import { mountAlertsPanel, showAlerts, showSwitches, openAlertsPanel, showLastCheck } from './panel.js';

export { closeAlertsPanel } from './panel.js';

let switches = {};

async function round() {
  const states = readSiteStates();
  const sites = state.sites.filter((s) => s && s.id && s.siteUrl);
  const now = Date.now();
  const online = globalThis.navigator?.onLine !== false;
  // A browser may be barred from a site by its cross-origin rules; the shell never is.
  const { alerts: fresh, checked, offline } = await runRound({ sites, states, switches, now, online, needSeen: !reachesEverySite() });
  writeSiteStates(states);
  if (checked || offline) showLastCheck(now, offline);
  if (!fresh.length) return;
  const { list, added } = addAlerts(readAlerts(), fresh);
  writeAlerts(list);
  showAlerts(list);
  notifyAlerts(added, switches);
}

function markAllRead() {
  const list = readAlerts().map((a) => ({ ...a, read: true }));
  writeAlerts(list);
  showAlerts(list);
}

// The browser's permission is asked here only, from the user's own click on the switch.
async function setSwitch(name, on) {
  if (!(name in switches)) return false;
  const held = name === 'notify' && on ? await askPermission() : on;
  switches = { ...switches, [name]: held };
  writeSwitches(switches);
  return held;
}

export function startAlerts({ onOpenSite }) {
  switches = readSwitches();
  mountAlertsPanel({ withNotify: canAskPermission(), onMarkRead: markAllRead, onSwitch: setSwitch });
  showSwitches(switches);
  showAlerts(readAlerts());
  // A notification folded from several sites names none: the panel lists them all.
  bindNotifications((id) => {
    if (id && state.sites.some((s) => s.id === id)) onOpenSite(id);
    else openAlertsPanel();
  });
  startWatcher(round);
}
