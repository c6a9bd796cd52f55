// The one shape of a site record, made here for the registry, the add-site flow and the account
// sync. A read names its site with one of these: address, credentials, id.
import { uid } from '../lib/uid.js';
import { hostname } from '../lib/urls.js';

// A record with an id of this device: the one given, else a new one unlike any in `taken` (which
// then holds it too). The label falls back to the host name; no credentials unless given.
export function buildSiteRecord({ id, label, siteUrl, appUrl, credentials } = {}, taken = null) {
  let own = id ? String(id) : uid();
  while (!id && taken && taken.has(own)) own = uid();
  if (taken) taken.add(own);
  const url = String(siteUrl || '');
  return {
    id: own,
    label: label ? String(label) : hostname(url),
    siteUrl: url,
    appUrl: appUrl ? String(appUrl) : '',
    credentials: credentials ? String(credentials) : '',
  };
}
