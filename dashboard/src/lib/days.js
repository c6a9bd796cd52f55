// Calendar days as the plugin writes them, YYYY-MM-DD, and their arithmetic. A day is read
// strictly: "2026-02-30" is no day, rather than the 2nd of March. Counting is done on day numbers
// (days since 1970-01-01, in UTC), so no clock change can skip or repeat a day. Pure.
const DAY_MS = 86400000;
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

// A YYYY-MM-DD text as a day number, or null when it is not a calendar day.
export function toDayNumber(text) {
  const m = ISO_DAY.exec(String(text ?? ''));
  if (!m) return null;
  const ms = Date.UTC(+m[1], +m[2] - 1, +m[3]);
  const d = new Date(ms);
  if (d.getUTCFullYear() !== +m[1] || d.getUTCMonth() !== +m[2] - 1 || d.getUTCDate() !== +m[3]) return null;
  return Math.round(ms / DAY_MS);
}

export function toDayText(dayNumber) {
  return new Date(dayNumber * DAY_MS).toISOString().slice(0, 10);
}

// The time of the day's start in UTC (what a chart formats as that day), or NaN.
export function toDayStart(text) {
  const n = toDayNumber(text);
  return n === null ? NaN : n * DAY_MS;
}

export function isDay(text) {
  return typeof text === 'string' && toDayNumber(text) !== null;
}

// The day `days` after `text` (before, when negative); null when `text` is not a day.
export function shiftDay(text, days) {
  const n = toDayNumber(text);
  return n === null ? null : toDayText(n + days);
}

// The day number of the first of a month; `month` counts from 0 and may run past either end of the year.
export function firstOfMonth(year, month) {
  return Math.round(Date.UTC(year, month, 1) / DAY_MS);
}

// The user's own calendar day at a time (a Date or milliseconds).
export function localDay(time = Date.now()) {
  const d = new Date(time);
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}
