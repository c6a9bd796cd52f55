// What the site was asked, for tests to assert what the page actually sent.

// 'overview' matches that endpoint exactly; '/wp-json/...' matches a path prefix; a function is a predicate.
export function matcher(match) {
  if (typeof match === 'function') return match;
  if (match.startsWith('/')) return (r) => r.path.startsWith(match);
  return (r) => r.endpoint === match;
}

export function recordRequest(site, req, url, endpoint, bodyText) {
  let body = bodyText;
  try {
    body = bodyText ? JSON.parse(bodyText) : undefined;
  } catch {
    // Kept as text; the endpoint answers the parse error.
  }
  const entry = {
    method: req.method,
    path: url.pathname,
    endpoint,
    search: url.search,
    query: Object.fromEntries(url.searchParams),
    params: [...url.searchParams],
    headers: { ...req.headers },
    body,
    time: Date.now(),
  };
  // Preflights are kept apart so waiting for 'overview' means the real request.
  if (req.method === 'OPTIONS') {
    site.preflights.push(entry);
    return entry;
  }
  site.requests.push(entry);
  for (const waiter of [...site.waiters]) {
    if (waiter.test(entry)) {
      site.waiters.splice(site.waiters.indexOf(waiter), 1);
      waiter.resolve(entry);
    }
  }
  return entry;
}

export function waitForRequest(site, match, { timeout = 10000, includePast = false } = {}) {
  const test = matcher(match);
  if (includePast) {
    const past = site.requests.find(test);
    if (past) return Promise.resolve(past);
  }
  return new Promise((resolve, reject) => {
    const waiter = { test, resolve: (entry) => { clearTimeout(timer); resolve(entry); } };
    const timer = setTimeout(() => {
      site.waiters.splice(site.waiters.indexOf(waiter), 1);
      reject(new Error(`no request matching ${String(match)} within ${timeout} ms`));
    }, timeout);
    site.waiters.push(waiter);
  });
}
