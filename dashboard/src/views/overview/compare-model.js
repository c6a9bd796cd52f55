// The previous period beside the current one: its date range, the change of each KPI, and its
// daily series aligned day by day with the current one. Pure.
const DAY_MS = 86400000;
const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

// A YYYY-MM-DD text as a day number (days since 1970-01-01), or null.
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

// The same number of days right before the site's own first day; null when the series has no
// readable first and last day (then there is nothing to compare with).
export function buildPreviousRange(daily) {
  if (!Array.isArray(daily) || !daily.length) return null;
  const first = toDayNumber(daily[0] && daily[0].day);
  const last = toDayNumber(daily[daily.length - 1] && daily[daily.length - 1].day);
  if (first === null || last === null || last < first) return null;
  const days = last - first + 1;
  return { dateFrom: toDayText(first - days), dateTo: toDayText(first - 1), days };
}

// For each current day, the views of the day `days` earlier; null where the previous series has none.
export function alignPrevious(daily, previousDaily, days) {
  const byDay = new Map();
  for (const p of Array.isArray(previousDaily) ? previousDaily : []) {
    const n = toDayNumber(p && p.day);
    if (n !== null) byDay.set(n, p.views);
  }
  return (Array.isArray(daily) ? daily : []).map((p) => {
    const n = toDayNumber(p && p.day);
    const v = n === null ? undefined : byDay.get(n - days);
    return v === undefined ? null : v;
  });
}

function toNumber(v) {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v))) return Number(v);
  return null;
}

// 1: a rise is good; -1: a rise is bad (more visitors leaving at once).
export const KPI_FIELDS = [
  { field: 'pageviews', better: 1 },
  { field: 'sessions', better: 1 },
  { field: 'avg_time', better: 1 },
  { field: 'bounce_rate', better: -1 },
];

export const NO_DELTA = { text: '—', tone: 'none' };

// "▲ 12.4 %" / "▼ 3.1 %" with the tone its direction deserves; "—" without a previous figure to
// divide by. A change that rounds to nothing is neither good nor bad.
export function buildDelta(current, previous, better = 1) {
  const now = toNumber(current);
  const before = toNumber(previous);
  if (now === null || before === null || before === 0) return NO_DELTA;
  const change = ((now - before) / Math.abs(before)) * 100;
  const tenths = Math.round(Math.abs(change) * 10);
  if (tenths === 0) return { text: '0.0 %', tone: 'flat' };
  const shown = (tenths / 10).toLocaleString('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  const rise = change > 0;
  return { text: `${rise ? '▲' : '▼'} ${shown} %`, tone: rise === better > 0 ? 'good' : 'bad' };
}

// The four KPI changes in card order; all "—" without a previous answer.
export function buildDeltas(current, previous) {
  return KPI_FIELDS.map(({ field, better }) =>
    (previous ? buildDelta(current && current[field], previous[field], better) : NO_DELTA));
}
