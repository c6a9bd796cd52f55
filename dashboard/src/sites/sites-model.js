// Pure helpers of the site registry: credentials, the synced entry and the sync reconciliation.
import { normaliseUrl } from '../lib/urls.js';
import { buildSiteRecord } from '../store/site-record.js';
import { t } from '../i18n/i18n.js';

// Basic credentials as the Authorization header carries them. btoa takes Latin-1 only;
// anything beyond it is sent as UTF-8 bytes, as WordPress stores user names.
export function basicCredentials(username, password) {
  const text = `${username}:${password}`;
  try {
    return btoa(text);
  } catch {
    const bytes = new TextEncoder().encode(text);
    return btoa(String.fromCharCode(...bytes));
  }
}

// The form in which a site travels through the account sync: never with credentials.
export function toSyncedEntries(sites) {
  return sites.map((s) => ({ id: s.id, label: s.label, siteUrl: s.siteUrl, appUrl: s.appUrl || '' }));
}

// An address the account sync may bring: http(s) only, so no entry plants another scheme.
function isSiteAddress(url) {
  try {
    const u = new URL(url);
    return u.protocol === 'https:' || u.protocol === 'http:';
  } catch {
    return false;
  }
}

// toAdd: remote entries whose address is unknown here (one per address); toSync: local sites the
// remote list lacks. Entries are matched by address only; their ids are not this device's (see
// toSiteFromEntry).
export function reconcileSites(local, remote) {
  const entries = (Array.isArray(remote) ? remote : [])
    .filter((e) => e && typeof e === 'object' && typeof e.siteUrl === 'string' && e.siteUrl && isSiteAddress(e.siteUrl));
  const localForms = new Set(local.map((s) => normaliseUrl(s.siteUrl)));
  const remoteForms = new Set(entries.map((e) => normaliseUrl(e.siteUrl)));
  const offered = new Set();
  const toAdd = [];
  for (const e of entries) {
    const form = normaliseUrl(e.siteUrl);
    if (localForms.has(form) || offered.has(form)) continue;
    offered.add(form);
    toAdd.push(e);
  }
  return { toAdd, toSync: local.filter((s) => !remoteForms.has(normaliseUrl(s.siteUrl))) };
}

// A local record for a remote entry. Ids are this device's own: an entry is added only for an
// address unknown here, and then always gets a new id, so a remote entry never displaces or shares
// a local record (nor its keyring slot, alerts or plugin-version key). `taken`: ids in use here.
export function toSiteFromEntry(entry, taken = new Set()) {
  return buildSiteRecord({ label: entry.label, siteUrl: entry.siteUrl, appUrl: entry.appUrl }, taken);
}

// Each site by its label and its address: a label alone can be anybody's.
function bulletList(items) {
  return items.map((x) => {
    const label = x.label ? String(x.label) : '';
    return label && label !== x.siteUrl ? `• ${label} (${x.siteUrl})` : `• ${x.siteUrl}`;
  }).join('\n');
}

export function buildAddQuestion(toAdd) {
  return t('sync.addQuestion', { sites: bulletList(toAdd) });
}

export function buildSyncQuestion(toSync) {
  return t('sync.syncQuestion', { sites: bulletList(toSync) });
}
