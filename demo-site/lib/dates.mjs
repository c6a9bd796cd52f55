// Period keys resolved to inclusive day ranges relative to the site's "today" (UTC dates, YYYY-MM-DD).

const DAY_MS = 86400000;
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

export function parseDay(text) {
  const m = ISO_DAY.exec(String(text ?? ''));
  if (!m) return null;
  const ms = Date.UTC(+m[1], +m[2] - 1, +m[3]);
  const d = new Date(ms);
  // Rejects 2026-02-31 and friends, which Date.UTC would roll over.
  if (d.getUTCFullYear() !== +m[1] || d.getUTCMonth() !== +m[2] - 1 || d.getUTCDate() !== +m[3]) return null;
  return Math.round(ms / DAY_MS);
}

export function formatDay(dayNumber) {
  return new Date(dayNumber * DAY_MS).toISOString().slice(0, 10);
}

export function todayUtc() {
  return Math.floor(Date.now() / DAY_MS);
}

export const PERIODS = ['7d', '30d', '90d', 'thismonth', 'lastmonth', 'custom'];

// -> { from, to } day numbers (inclusive), or { error } for a custom range that cannot be read.
// Unknown keys fall back to 30 days, as the plugin sanitises them.
export function resolvePeriod(period, today, dateFrom, dateTo) {
  const date = new Date(today * DAY_MS);
  const monthStart = (y, m) => Math.round(Date.UTC(y, m, 1) / DAY_MS);
  switch (period) {
    case '7d': return { from: today - 6, to: today };
    case '90d': return { from: today - 89, to: today };
    case 'thismonth': return { from: monthStart(date.getUTCFullYear(), date.getUTCMonth()), to: today };
    case 'lastmonth': {
      const first = monthStart(date.getUTCFullYear(), date.getUTCMonth() - 1);
      return { from: first, to: monthStart(date.getUTCFullYear(), date.getUTCMonth()) - 1 };
    }
    case 'custom': {
      const from = parseDay(dateFrom);
      const to = parseDay(dateTo);
      if (from === null || to === null) return { error: 'date_from and date_to must be dates (YYYY-MM-DD).' };
      // Nothing is recorded after today; a reversed range is simply empty.
      return { from, to: Math.min(to, today) };
    }
    default: return { from: today - 29, to: today };
  }
}

export function daysIn(range) {
  const days = [];
  for (let d = range.from; d <= range.to; d++) days.push(d);
  return days;
}
