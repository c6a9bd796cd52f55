// The previous period beside the current one: its date range, the change of each KPI, and its
// daily series aligned day by day with the current one. Pure.
import { toDayNumber, toDayText } from '../../lib/days.js';
import { toNumber } from '../../lib/numbers.js';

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

// 1: a rise is good; -1: a rise is bad (more visitors leaving at once).
export const KPI_FIELDS = [
  { field: 'pageviews', better: 1 },
  { field: 'sessions', better: 1 },
  { field: 'avg_time', better: 1 },
  { field: 'bounce_rate', better: -1 },
];

// The previous period's line: dashed and unfilled beside the current one.
export const PREVIOUS_LINE_STYLE = { borderDash: [6, 4], fill: false, pointRadius: 0, borderWidth: 1.5 };

export const NO_DELTA = { text: '—', tone: 'none' };

// Made once: a formatter per call is slow where many changes are drawn together.
const ONE_DECIMAL = new Intl.NumberFormat('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

// "▲ 12.4 %" / "▼ 3.1 %" with the tone its direction deserves; "—" without a previous figure to
// divide by. A change that rounds to nothing is neither good nor bad.
// The change in per cent of the previous figure; null without a previous figure to divide by.
export function changePercent(current, previous) {
  const now = toNumber(current);
  const before = toNumber(previous);
  if (now === null || before === null || before === 0) return null;
  return ((now - before) / Math.abs(before)) * 100;
}

export function buildDelta(current, previous, better = 1) {
  const change = changePercent(current, previous);
  if (change === null) return NO_DELTA;
  const tenths = Math.round(Math.abs(change) * 10);
  if (tenths === 0) return { text: '0.0 %', tone: 'flat' };
  const shown = ONE_DECIMAL.format(tenths / 10);
  const rise = change > 0;
  return { text: `${rise ? '▲' : '▼'} ${shown} %`, tone: rise === better > 0 ? 'good' : 'bad' };
}

// A change as a screen reader says it: "up 12.4 % on the previous period" for "▲ 12.4 %".
export function toSpokenChange(delta) {
  const text = String(delta?.text ?? '');
  if (text.startsWith('▲')) return `up ${text.slice(1).trim()} on the previous period`;
  if (text.startsWith('▼')) return `down ${text.slice(1).trim()} on the previous period`;
  if (delta?.tone === 'flat') return 'no change on the previous period';
  return 'no previous figure to compare with';
}

// The four KPI changes in card order; all "—" without a previous answer.
export function buildDeltas(current, previous) {
  return KPI_FIELDS.map(({ field, better }) =>
    (previous ? buildDelta(current && current[field], previous[field], better) : NO_DELTA));
}

// What a screen reader says for a change drawn as an arrow: "up 12.4 % on the previous period".
export function describeDelta(delta) {
  const text = delta && delta.text;
  if (!text || delta.tone === 'none') return 'no previous figure to compare with';
  if (delta.tone === 'flat') return 'no change on the previous period';
  const amount = text.slice(2);
  return `${text.startsWith('▲') ? 'up' : 'down'} ${amount} on the previous period`;
}
