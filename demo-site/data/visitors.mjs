// audience and behavior.
import { tally, sum } from './tally.mjs';

const asItems = (entries) => entries.map(([label, count]) => ({ label, count }));

export function audience({ sessions }) {
  return {
    by_os: asItems(tally(sessions, (s) => s.os)),
    by_browser: asItems(tally(sessions, (s) => s.browser)),
    by_viewport: asItems(tally(sessions, (s) => s.viewport)),
    by_language: asItems(tally(sessions, (s) => s.language)),
    by_timezone: asItems(tally(sessions, (s) => s.timezone)),
  };
}

// Buckets are listed whole, empty ones included, so the charts keep their axis.
const TIME_BUCKETS = [['0-10s', 10], ['10-30s', 30], ['30-60s', 60], ['1-3m', 180], ['3-10m', 600], ['10m+', Infinity]];
// Each bucket holds the values below its bound.
const DEPTH_BUCKETS = [['1 page', 2], ['2 pages', 3], ['3-4 pages', 5], ['5-9 pages', 10], ['10+ pages', Infinity]];

function bucketise(values, buckets) {
  const counts = buckets.map(([bucket]) => ({ bucket, count: 0 }));
  for (const v of values) counts[buckets.findIndex(([, below]) => v < below)].count += 1;
  return counts;
}

export function behavior({ sessions }) {
  const top = (keyOf) => tally(sessions, keyOf).slice(0, 10).map(([page, count]) => ({ page, count }));
  return {
    time_histogram: bucketise(sessions.map((s) => sum(s.times, (t) => t)), TIME_BUCKETS),
    session_depth: bucketise(sessions.map((s) => s.path.length), DEPTH_BUCKETS),
    entry_pages: top((s) => s.path[0]),
    exit_pages: top((s) => s.path[s.path.length - 1]),
  };
}
