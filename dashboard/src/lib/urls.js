// Forms of a site's address. Pure.

export function hostname(url) {
  try {
    return new URL(url).hostname;
  } catch {
    return url;
  }
}

// An absolute http(s) address: the only kind a site may have, so no entry plants another scheme.
export function isHttpUrl(text) {
  try {
    const u = new URL(text);
    return u.protocol === 'https:' || u.protocol === 'http:';
  } catch {
    return false;
  }
}

export function stripTrailingSlash(url) {
  return String(url || '').replace(/\/$/, '');
}

export function normaliseUrl(url) {
  return stripTrailingSlash(url).toLowerCase();
}
