// Watches every connected site while the page runs: the first round a minute after start, then one
// every ten minutes. A round asks each site's `info` whether it answers and, once a day per site,
// reads its daily series with that site's own credentials. It never alerts while offline.
import { pingSite, readSiteDaily, NoAnswer, TimedOut, HttpError } from '../api/api.js';
import { buildSiteNames } from '../ui/site-name.js';
import { localDay, shiftDay } from '../lib/days.js';
import {
  FIRST_CHECK_MS, CHECK_EVERY_MS, SERIES_DAYS, isOfflineRound, stepLiveness, stepTraffic, needsTrafficRead,
} from './detection.js';

// 'up', 'down' (time limit or server error) or 'unreachable' (the network failed).
export async function checkSite(site, ping = pingSite) {
  try {
    await ping(site);
    return 'up';
  } catch (err) {
    if (err instanceof TimedOut) return 'down';
    if (err instanceof NoAnswer) return 'unreachable';
    if (err instanceof HttpError && err.status >= 500) return 'down';
    return 'up'; // an answer of any other kind is still an answer
  }
}

const emptyState = () => ({ live: {}, traffic: {} });

async function watchTraffic(site, name, state, today, readDaily) {
  if (!needsTrafficRead(state.traffic, today)) return null;
  const to = shiftDay(today, -1);
  let body;
  try {
    body = await readDaily(site, shiftDay(to, -(SERIES_DAYS - 1)), to);
  } catch (err) {
    if (err instanceof NoAnswer) return null; // tried again next round
    body = undefined; // refused or unreadable: not asked again today
  }
  if (body === null) return null; // no credentials for it (yet)
  const daily = body && typeof body === 'object' ? body.daily : undefined;
  const { next, alert } = stepTraffic(state.traffic, { today, daily, name });
  state.traffic = next;
  return alert;
}

// One round over `sites` with the stored `states` (changed in place; states of sites no longer
// listed are dropped). Answers { alerts, checked, offline }: the new alerts, oldest first, as records
// for the panel; whether any site was asked; whether the round found this computer offline.
// `needSeen`: only sites seen answering may be called down (a browser page, see stepLiveness).
export async function runRound({ sites, states, switches, online = true, now = Date.now(), ping, readDaily = readSiteDaily, needSeen = false }) {
  for (const id of Object.keys(states)) if (!sites.some((s) => s.id === id)) delete states[id];
  if (online === false) return { alerts: [], checked: false, offline: true };
  if ((!switches.down && !switches.traffic) || !sites.length) return { alerts: [], checked: false, offline: false };
  const found = [];
  const add = (site, alert) => {
    if (alert) found.push({ key: `${site.id}:${alert.key}`, site: site.id, kind: alert.kind, text: alert.text, at: now, read: false });
  };
  // Alerts name the site as the switcher does: five sites on one host are told apart.
  const names = buildSiteNames(sites);
  const outcomes = await Promise.all(sites.map((s) => checkSite(s, ping)));
  if (isOfflineRound(outcomes, online)) return { alerts: [], checked: true, offline: true };
  sites.forEach((site, i) => {
    const state = states[site.id] || (states[site.id] = emptyState());
    if (!switches.down) return;
    const { next, alert } = stepLiveness(state.live, { answered: outcomes[i] === 'up', at: now, name: names.get(String(site.id)), needSeen });
    state.live = next;
    add(site, alert);
  });
  if (switches.traffic) {
    const today = localDay(now);
    const alerts = await Promise.all(sites.map((site, i) => (outcomes[i] === 'up' ? watchTraffic(site, names.get(String(site.id)), states[site.id], today, readDaily) : null)));
    sites.forEach((site, i) => add(site, alerts[i]));
  }
  return { alerts: found, checked: true, offline: false };
}

let timer = null;
let busy = false;

// `round()` runs one round; a round still busy when the next is due lets that one pass.
export function startWatcher(round) {
  stopWatcher();
  const tick = async () => {
    timer = setTimeout(tick, CHECK_EVERY_MS);
    if (busy) return;
    busy = true;
    try {
      await round();
    } catch {
      // a failed round is not retried; the next one starts afresh
    } finally {
      busy = false;
    }
  };
  timer = setTimeout(tick, FIRST_CHECK_MS);
}

export function stopWatcher() {
  if (timer) clearTimeout(timer);
  timer = null;
}
