// What the alerts keep in local storage: the list shown in the panel, each site's watch state and
// the switches. Damaged or foreign values read as empty; the shaping is pure for node:test.
import { KEYS } from '../store/keys.js';
import { readJson, writeText } from '../store/storage.js';

export const MAX_ALERTS = 50;
export const DEFAULT_SWITCHES = Object.freeze({ down: true, traffic: true, notify: false });

const isRecord = (v) => !!v && typeof v === 'object' && !Array.isArray(v);
const KINDS = ['down', 'up', 'traffic'];

function toAlert(v) {
  if (!isRecord(v) || typeof v.key !== 'string' || typeof v.text !== 'string' || !Number.isFinite(v.at)) return null;
  if (!KINDS.includes(v.kind)) return null;
  return { key: v.key, site: typeof v.site === 'string' ? v.site : '', kind: v.kind, text: v.text, at: v.at, read: v.read === true };
}

export function toAlertList(value) {
  return Array.isArray(value) ? value.map(toAlert).filter(Boolean).slice(0, MAX_ALERTS) : [];
}

export function toSwitches(value) {
  const out = { ...DEFAULT_SWITCHES };
  if (isRecord(value)) for (const k of Object.keys(out)) if (typeof value[k] === 'boolean') out[k] = value[k];
  return out;
}

const finite = (v) => (Number.isFinite(v) ? v : undefined);
const dayText = (v) => (typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v) ? v : undefined);

function toSiteState(v) {
  const live = isRecord(v.live) ? v.live : {};
  const traffic = isRecord(v.traffic) ? v.traffic : {};
  return {
    live: {
      failSince: finite(live.failSince), lastCheck: finite(live.lastCheck), downSince: finite(live.downSince), seen: live.seen === true,
    },
    traffic: { read: dayText(traffic.read), alerted: dayText(traffic.alerted) },
  };
}

// Site id -> { live, traffic }.
export function toSiteStates(value) {
  const out = {};
  if (!isRecord(value)) return out;
  for (const [id, v] of Object.entries(value)) if (isRecord(v)) out[id] = toSiteState(v);
  return out;
}

// New alerts (oldest first) go on top, minus any whose key is already listed; the list keeps the newest 50.
export function addAlerts(list, fresh) {
  const known = new Set(list.map((a) => a.key));
  const added = [];
  for (const a of fresh) {
    if (known.has(a.key)) continue;
    known.add(a.key);
    added.push(a);
  }
  return { list: [...[...added].reverse(), ...list].slice(0, MAX_ALERTS), added };
}

export const readAlerts = () => toAlertList(readJson(KEYS.alerts));
export const writeAlerts = (list) => writeText(KEYS.alerts, JSON.stringify(list));
export const readSwitches = () => toSwitches(readJson(KEYS.alertSwitches));
export const writeSwitches = (s) => writeText(KEYS.alertSwitches, JSON.stringify(s));
export const readSiteStates = () => toSiteStates(readJson(KEYS.alertSites));
export const writeSiteStates = (s) => writeText(KEYS.alertSites, JSON.stringify(s));
