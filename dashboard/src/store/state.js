// The page's shared record, and loading it from storage at start-up. What one module alone uses
// (the chart registry, the refresh timer, the drawer flag, the pending add-site step) stays there.
import { KEYS } from './keys.js';
import { readSites, readActiveId, readAiProvider, writeSites, writeActiveId, readStoredSecrets } from './records.js';
import { readText } from './storage.js';
import { buildSiteRecord } from './site-record.js';
import { stripTrailingSlash } from '../lib/urls.js';

// The active site is its record in `sites` (activeSite()); nothing copies it aside, so a reader
// always sees its password once the keyring gave it, and never a previous site's.
export function createState() {
  return {
    sites: [],
    activeId: '',
    period: '30d',
    dateFrom: '',
    dateTo: '',
    view: 'overview',
    cache: {}, // full request URL -> unwrapped payload
    connState: 'online',
    channel: 'stable',
    aiProvider: null,
  };
}

export const state = createState();

// VLT_CONFIG is the only global the page reads besides the platform's own.
export function getConfig() {
  return globalThis.VLT_CONFIG || {};
}

export function clearCache() {
  state.cache = {};
}

// The record of the active site, the one a view reads; null when there is none.
export function activeSite(s = state) {
  return s.sites.find((x) => x.id === s.activeId) || null;
}

// The active site's address, '' with none.
export const activeSiteUrl = (s = state) => String(activeSite(s)?.siteUrl || '');

// The site whose id is activeId, else the first site (its id becomes active in memory only).
export function syncActiveState(s = state) {
  let site = s.sites.find((x) => x.id === s.activeId);
  if (!site && s.sites.length) {
    site = s.sites[0];
    s.activeId = site.id;
  }
  s.cache = {};
}

// `voiceLang`: the voice of a record that never chose one (the page's language speaks).
export function withVoiceDefaults(rec, voiceLang = 'en-US') {
  if (!rec) return null;
  const out = { ...rec };
  for (const f of ['voiceInput', 'voiceOutput', 'autoSpeak']) if (out[f] === undefined) out[f] = false;
  if (!out.voiceLang) out.voiceLang = voiceLang;
  if (!out.voiceSpeed) out.voiceSpeed = 1.0;
  return out;
}

export function loadStoredSites(config = getConfig(), s = state, voiceLang = undefined) {
  s.sites = readSites();
  s.activeId = readActiveId();
  s.period = readText(KEYS.period) || '30d';
  s.aiProvider = withVoiceDefaults(readAiProvider(), voiceLang);
  s.dateFrom = readText(KEYS.dateFrom) || '';
  s.dateTo = readText(KEYS.dateTo) || '';
  // A custom period stored without both dates cannot be read; the default stands in.
  if (s.period === 'custom' && !(s.dateFrom && s.dateTo)) s.period = '30d';
  if (config.autoSiteUrl && config.nonce) registerServingSite(config, s);
  syncActiveState(s);
}

// Inside the desktop shell the secrets come from the keyring after the records: a promise that
// settles once they are in (or the wait is over) and the active state is derived again. Null when
// nothing is to be waited for. `options` (waitMs, timer, cancel) are for tests.
export function loadStoredSecrets(s = state, options) {
  const reading = readStoredSecrets(s.sites, s.aiProvider, options);
  return reading;
}

// A WordPress site serving this page with a nonce is the first site, kept without credentials.
function registerServingSite(config, s) {
  const url = stripTrailingSlash(config.autoSiteUrl);
  let site = s.sites.find((x) => stripTrailingSlash(x.siteUrl) === url);
  if (!site) {
    site = buildSiteRecord({ label: config.autoLabel, siteUrl: url, appUrl: config.appUrl });
    s.sites.unshift(site);
    writeSites(s.sites);
  }
  s.activeId = site.id;
  writeActiveId(site.id);
}
