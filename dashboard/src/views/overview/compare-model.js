// The period compared with beside the current one (the previous period, or the same period last
// year): its date range, the change of each KPI, and its daily series aligned day by day with the
// current one. Pure.
import { toDayNumber, toDayText } from '../../lib/days.js';
import { toNumber } from '../../lib/numbers.js';
import { t, texts } from '../../i18n/i18n.js';
import { formatDay, fmtPct } from '../../i18n/formats.js';

// What the comparison is called where it is shown, in the page's language.
export const COMPARE_TEXTS = {
  previous: texts({
    line: 'compare.previousLine',
    against: 'compare.previousAgainst',
    missing: 'compare.previousMissing',
    report: 'compare.previousReport',
    reportChart: 'compare.previousChart',
    changes: 'compare.previousChanges',
    noData: 'compare.previousNoData',
    partial: 'compare.previousPartial',
  }),
  year: texts({
    line: 'compare.yearLine',
    against: 'compare.yearAgainst',
    missing: 'compare.yearMissing',
    noData: 'compare.yearNoData',
    report: 'compare.yearReport',
    reportChart: 'compare.yearChart',
    changes: 'compare.yearChanges',
    partial: 'compare.yearPartial',
  }),
};

// The comparison as the chat's model is told it: in English, as the rest of what the model is sent.
const CHAT_TEXTS = {
  previous: 'the previous period: the same number of days right before',
  year: 'the same period last year: 52 weeks earlier, so each weekday is compared with the same weekday',
  noData: { previous: 'no data for the previous period', year: 'no data for last year' },
  partial: (first) => `the site has data only since ${first}, after this period starts, so it is not compared`,
};

// 52 weeks, not a calendar year: a Monday is compared with a Monday.
export const YEAR_DAYS = 364;

// The site's own first and last day as day numbers; null without a readable, ordered pair.
function daysOf(daily) {
  if (!Array.isArray(daily) || !daily.length) return null;
  const first = toDayNumber(daily[0] && daily[0].day);
  const last = toDayNumber(daily[daily.length - 1] && daily[daily.length - 1].day);
  return first === null || last === null || last < first ? null : { first, last };
}

// The same number of days right before the site's own first day; null when the series has no
// readable first and last day (then there is nothing to compare with). `days`, here and below:
// how far back each day's counterpart lies.
export function buildPreviousRange(daily) {
  const span = daysOf(daily);
  if (!span) return null;
  const days = span.last - span.first + 1;
  return { dateFrom: toDayText(span.first - days), dateTo: toDayText(span.first - 1), days };
}

// The site's own days, 52 weeks earlier.
export function buildYearRange(daily) {
  const span = daysOf(daily);
  if (!span) return null;
  return { dateFrom: toDayText(span.first - YEAR_DAYS), dateTo: toDayText(span.last - YEAR_DAYS), days: YEAR_DAYS };
}

// Whether a choice shows a comparison at all ('off', or anything unknown, does not).
export function isComparing(choice) {
  return choice === 'previous' || choice === 'year';
}

// The range the chosen comparison reads ('previous', 'year'); null when it is 'off'.
export function buildCompareRange(daily, choice) {
  if (choice === 'year') return buildYearRange(daily);
  return choice === 'previous' ? buildPreviousRange(daily) : null;
}

// An answer with no visit in it at all: a site that was not live yet. An answer without a daily
// series is not one of these; it is a read that failed.
export function isEmptyAnswer(data) {
  if (!data || !Array.isArray(data.daily)) return false;
  const none = (v) => !(toNumber(v) > 0);
  return none(data.pageviews) && none(data.sessions) && data.daily.every((p) => none(p && p.views));
}

// Last year's answer for a site younger than that is no base: no change and no line of zeros.
export function hasNoData(data, choice) {
  return choice === 'year' && isEmptyAnswer(data);
}

// The first day the compared period's answer holds; null without one. The plugin answers no day
// before a site's first, so a later first day than the period's own is a site not live yet.
export function firstDataDay(previous) {
  const days = (Array.isArray(previous && previous.daily) ? previous.daily : [])
    .map((p) => toDayNumber(p && p.day)).filter((n) => n !== null);
  return days.length ? toDayText(Math.min(...days)) : null;
}

// How much of the compared period (`range`, as buildCompareRange gives it) the site's answer
// covers: 'none' (no day in it; for last year also days without a visit), 'partial' (its first day
// with data comes after the period's first day), 'full'. A failed read, with no daily series, is
// 'full': it is not a young site, it shows "—".
//   compared 2026-10-27..2026-11-25, first day 2026-10-27 -> full
//   compared 2026-10-27..2026-11-25, first day 2026-11-15 -> partial
//   compared 2026-10-27..2026-11-25, no day              -> none
export function coverageOf(previous, range, choice) {
  if (!isComparing(choice) || !previous || !Array.isArray(previous.daily)) return 'full';
  if (hasNoData(previous, choice)) return 'none';
  const first = firstDataDay(previous);
  if (first === null) return 'none';
  return range && toDayNumber(first) > toDayNumber(range.dateFrom) ? 'partial' : 'full';
}

// The sentence beside the figures of a site that went live inside the compared period; '' else.
export function describeCoverage(previous, range, choice) {
  if (coverageOf(previous, range, choice) !== 'partial') return '';
  return t('compare.partialNote', { date: formatDay(firstDataDay(previous)), from: formatDay(range.dateFrom) });
}

// The coverage of the answer `previous` compared with the answer `current`.
export const coverageBeside = (current, previous, choice) =>
  coverageOf(previous, buildCompareRange(current && current.daily, choice), choice);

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

// 1: a rise is good; -1: a rise is bad (more visitors leaving at once). A rate changes by points:
// 42.1 % to 42.6 % is half a point, not "1.2 %", which would read as points.
export const KPI_FIELDS = [
  { field: 'pageviews', better: 1 },
  { field: 'sessions', better: 1 },
  { field: 'avg_time', better: 1 },
  { field: 'bounce_rate', better: -1, points: true },
];

// The compared period's line: dashed and unfilled beside the current one.
export const PREVIOUS_LINE_STYLE = { borderDash: [6, 4], fill: false, pointRadius: 0, borderWidth: 1.5 };

export const NO_DELTA = { text: '—', tone: 'none' };
export const NO_YEAR_DATA = { get text() { return COMPARE_TEXTS.year.noData; }, tone: 'empty' };

// What a change says where the site does not cover the compared period: no figure, the reason.
export function uncoveredDelta(coverage, choice) {
  const texts = textsOf(choice);
  return { text: coverage === 'partial' ? texts.partial : texts.noData, tone: 'empty' };
}

// A change in per cent is written as every rate is ("12.4%", "12,4 %").
const percent = fmtPct;

// "▲ 12.4 %" / "▼ 3.1 %" with the tone its direction deserves; "—" without a previous figure to
// divide by. A change that rounds to nothing is neither good nor bad.
// The change in per cent of the previous figure; null without a previous figure to divide by.
export function changePercent(current, previous) {
  const now = toNumber(current);
  const before = toNumber(previous);
  if (now === null || before === null || before === 0) return null;
  return ((now - before) / Math.abs(before)) * 100;
}

// The change in points of a rate; null without both figures.
export function changePoints(current, previous) {
  const now = toNumber(current);
  const before = toNumber(previous);
  return now === null || before === null ? null : now - before;
}

const pointsAmount = (x) => fmtPct(x).replace(/\s*%$/, '');
const pointsText = (x) => t('compare.points', { amount: pointsAmount(x) });

// points: the change of a rate, in points ("▲ 0.5 pt"), which has a base even where it was 0 %.
export function buildDelta(current, previous, better = 1, points = false) {
  const change = points ? changePoints(current, previous) : changePercent(current, previous);
  if (change === null) return NO_DELTA;
  const format = points ? pointsText : percent;
  const tenths = Math.round(Math.abs(change) * 10);
  if (tenths === 0) return { text: format(0), tone: 'flat' };
  const rise = change > 0;
  const delta = { text: `${rise ? '▲' : '▼'} ${format(tenths / 10)}`, tone: rise === better > 0 ? 'good' : 'bad' };
  // "pt" is for the eye; a screen reader says the words.
  if (points) delta.spoken = t('compare.pointsSpoken', { amount: pointsAmount(tenths / 10), n: tenths / 10 });
  return delta;
}

const textsOf = (choice) => COMPARE_TEXTS[choice] || COMPARE_TEXTS.previous;

// A change as a screen reader says it: "up 12.4 % on the previous period" for "▲ 12.4 %", or
// "… on the same period last year" with `choice` 'year'.
export function toSpokenChange(delta, choice = 'previous') {
  const texts = textsOf(choice);
  const text = String(delta?.text ?? '');
  if (delta?.tone === 'empty') return text;
  const amount = delta?.spoken ?? text.slice(1).trim();
  if (text.startsWith('▲')) return t('compare.up', { amount, against: texts.against });
  if (text.startsWith('▼')) return t('compare.down', { amount, against: texts.against });
  if (delta?.tone === 'flat') return t('compare.flat', { against: texts.against });
  return texts.missing;
}

// The four KPI changes in card order; all "—" without a previous answer, all "no data for last
// year" when the year's answer holds no visit, all saying so when the site went live inside the
// compared period (a change then would measure the site's start, not its traffic).
export function buildDeltas(current, previous, choice = 'previous') {
  const coverage = coverageBeside(current, previous, choice);
  if (coverage !== 'full') return KPI_FIELDS.map(() => uncoveredDelta(coverage, choice));
  return KPI_FIELDS.map(({ field, better, points }) =>
    (previous ? buildDelta(current && current[field], previous[field], better, points) : NO_DELTA));
}

// What a screen reader says for a change drawn as an arrow: "up 12.4 % on the previous period".
export function describeDelta(delta, choice = 'previous') {
  const texts = textsOf(choice);
  const text = delta && delta.text;
  if (delta && delta.tone === 'empty') return text;
  if (!text || delta.tone === 'none') return texts.missing;
  if (delta.tone === 'flat') return t('compare.flat', { against: texts.against });
  return t(text.startsWith('▲') ? 'compare.up' : 'compare.down', { amount: delta.spoken ?? text.slice(2), against: texts.against });
}

// The compared period as the chat's model is told it, beside the overview figures: which comparison
// it is, its days, and its four figures, or that last year holds no data. Null without one.
export function buildChatComparison(choice, range, data) {
  if (!isComparing(choice) || !range || !data || typeof data !== 'object') return null;
  const head = { compared_with: CHAT_TEXTS[choice], date_from: range.dateFrom, date_to: range.dateTo };
  const coverage = coverageOf(data, range, choice);
  if (coverage === 'none') return { ...head, note: CHAT_TEXTS.noData[choice] };
  // Figures of a period the site covers in part would read as a rise: the model is not given them.
  if (coverage === 'partial') return { ...head, note: CHAT_TEXTS.partial(firstDataDay(data)) };
  const figures = KPI_FIELDS.filter(({ field }) => data[field] !== undefined && data[field] !== null)
    .map(({ field }) => [field, data[field]]);
  return figures.length ? { ...head, ...Object.fromEntries(figures) } : null;
}
