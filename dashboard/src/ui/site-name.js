// What the page calls a site where several are named side by side (alerts, notifications, the site
// switcher): its label; its address beside it when another site has the same label, since several
// WordPress sites often share one host; a site without a label goes by its address. Pure.
import { t } from '../i18n/i18n.js';

// The address as a person reads it: no scheme, no final slash.
//   http://127.0.0.1:8081/       -> 127.0.0.1:8081
//   https://example.org/shop/    -> example.org/shop
export function siteAddress(siteUrl) {
  const text = String(siteUrl ?? '').trim();
  try {
    const url = new URL(text);
    return (url.host + url.pathname).replace(/\/+$/, '');
  } catch {
    return text.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '').replace(/\/+$/, '');
  }
}

const labelOf = (site) => String(site.label ?? '').trim() || siteAddress(site.siteUrl);
// "Shop" and "shop " are the same name to a reader.
const sameKey = (label) => label.toLocaleLowerCase();

// site id -> its name among `sites`.
export function buildSiteNames(sites) {
  const list = Array.isArray(sites) ? sites.filter((s) => s && typeof s === 'object') : [];
  const counts = new Map();
  for (const s of list) counts.set(sameKey(labelOf(s)), (counts.get(sameKey(labelOf(s))) || 0) + 1);
  return new Map(list.map((s) => {
    const label = labelOf(s);
    const address = siteAddress(s.siteUrl);
    const shared = counts.get(sameKey(label)) > 1 && label !== address;
    return [String(s.id), shared ? t('sites.labelAt', { label, address }) : label];
  }));
}

// One site's name among `sites` (it need not be one of them).
export function siteName(site, sites) {
  const list = Array.isArray(sites) ? sites : [];
  return buildSiteNames(list.some((s) => s && s.id === site.id) ? list : [...list, site]).get(String(site.id));
}
