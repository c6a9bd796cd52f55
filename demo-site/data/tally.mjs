// Small counting helpers shared by the reports.

// Counts values in first-seen order; -> [[key, count], ...] sorted by count, ties by key, so answers are stable.
export function tally(items, keyOf, weightOf = () => 1) {
  const counts = new Map();
  for (const item of items) {
    const key = keyOf(item);
    if (key === undefined) continue;
    counts.set(key, (counts.get(key) || 0) + weightOf(item));
  }
  return sortCounts([...counts]);
}

export function sortCounts(entries) {
  return entries.sort((a, b) => b[1] - a[1] || String(a[0]).localeCompare(String(b[0])));
}

export function sum(items, valueOf) {
  let total = 0;
  for (const item of items) total += valueOf(item);
  return total;
}

export function round1(x) {
  return Math.round(x * 10) / 10;
}

// Reads a positive integer query value with bounds; anything else gives the fallback.
export function readLimit(value, fallback, max) {
  const n = Number.parseInt(value, 10);
  if (!Number.isFinite(n) || n < 1) return fallback;
  return Math.min(n, max);
}

export function slug(text) {
  return String(text).toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
}

export const DIRECT_SOURCE = 'direct';
export function sourceName(domain) {
  return domain === '' ? DIRECT_SOURCE : domain;
}
