// Forms of a site's address. Pure.

export function hostname(url) {
  try {
    return new URL(url).hostname;
  } catch {
    return url;
  }
}

export function stripTrailingSlash(url) {
  return String(url || '').replace(/\/$/, '');
}

export function normaliseUrl(url) {
  return stripTrailingSlash(url).toLowerCase();
}
