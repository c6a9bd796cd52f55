// Fault switches: per endpoint name, per path ('/wp-json/'), or '*' for every REST request.
// A fault is { status, notJson, drop, stall, latencyMs, hold, times }; `stall` never answers;
// `hold` is a promise the answer waits for, so a test decides when it comes;
// `times` limits it to the next n requests.

export function setFault(site, key, fault) {
  if (!fault) {
    site.faults.delete(key);
    return;
  }
  site.faults.set(key, { ...fault });
}

export function takeFault(site, endpoint, path) {
  for (const key of [endpoint, path, '*']) {
    if (key === null || !site.faults.has(key)) continue;
    const fault = site.faults.get(key);
    if (fault.times !== undefined) {
      fault.times -= 1;
      if (fault.times <= 0) site.faults.delete(key);
    }
    return fault;
  }
  return null;
}
