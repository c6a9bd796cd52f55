// Every figure, rate, change and date a person reads, in the page's language: the one place the
// page writes them. FORMATS holds what each language does beyond Intl, one full row per language:
//   units: compact counts, largest first ([at least, suffix]: Japanese counts in 万 and 億);
//   secs, mins: durations; pct: a rate, its figure {n} written by Intl ("43.0%", "43,0 %");
//   marks: the locale of the short marks (the time of stored figures, the alerts' times), null
//   for the page's own; English writes them day first on a 24-hour clock ("3 Dec", "4 Jan, 22:53").
// A figure's decimals and grouping come from Intl in the page's locale. The spaces are non-breaking.
import { toDayStart } from '../lib/days.js';
import { language, locale } from './i18n.js';

const SPACED = { secs: '{s}\u00a0s', mins: '{m}\u00a0min {s}\u00a0s', pct: '{n}\u00a0%', marks: null };

export const FORMATS = {
  en: { units: [[1e6, 'M'], [1e3, 'K']], secs: '{s}s', mins: '{m}m {s}s', pct: '{n}%', marks: 'en-GB' },
  de: { units: [[1e6, '\u00a0Mio.'], [1e3, '\u00a0Tsd.']], ...SPACED },
  es: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0mil']], ...SPACED },
  fr: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0k']], ...SPACED },
  ja: { units: [[1e8, '億'], [1e4, '万']], secs: '{s}秒', mins: '{m}分{s}秒', pct: '{n}%', marks: null },
};

const DASH = '—';

// Days (YYYY-MM-DD, as the plugin writes them) are read as UTC so a day never moves with the
// user's time zone. 'short' is for an axis ("Nov 20", "20. Nov."); 'long', with the year, wherever a
// date is read on its own ("Nov 20, 2026", "20. Nov. 2026", "2026年11月20日"). Moments and marks
// are in the user's own clock.
const STYLES = {
  short: { month: 'short', day: 'numeric', timeZone: 'UTC' },
  long: { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' },
  weekday: { weekday: 'long', timeZone: 'UTC' },
  moment: { dateStyle: 'medium', timeStyle: 'short' },
  markDay: { day: 'numeric', month: 'short' },
  markYear: { day: 'numeric', month: 'short', year: 'numeric' },
  markMoment: { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' },
  clock: { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }, // "09:05" in every language
};
const MARKS = new Set(['markDay', 'markYear', 'markMoment', 'clock']);
const ONE = { minimumFractionDigits: 1, maximumFractionDigits: 1 };

// The formatters of the page's language, made once per language and locale: a formatter per call
// is slow where a view writes hundreds of figures or a chart many days.
let made = null;
function formats() {
  if (made && made.lang === language && made.loc === locale) return made;
  made = {
    ...FORMATS[language],
    lang: language,
    loc: locale,
    number: new Intl.NumberFormat(locale),
    rate: new Intl.NumberFormat(locale, ONE),
    tenths: new Intl.NumberFormat(locale, { ...ONE, useGrouping: false }),
    dates: new Map(),
  };
  return made;
}

function dates(style) {
  const f = formats();
  if (!f.dates.has(style)) {
    const loc = MARKS.has(style) ? f.marks || f.loc : f.loc;
    f.dates.set(style, new Intl.DateTimeFormat(loc, STYLES[style]));
  }
  return f.dates.get(style);
}

// The integer a value's decimal text begins with ("12.9" -> 12, "15abc" -> 15); NaN when there is none.
const leadingInt = (value) => parseInt(String(value), 10);

// A count in full, grouped as the page's language writes it ("12,345").
export const fmtNumber = (n) => formats().number.format(n);

// A count, compact from the language's first unit on ("1.3K", "1,3 Tsd.", "1.3万"); halves round up.
export function fmt(n) {
  if (n === undefined || n === null) return DASH;
  const i = leadingInt(n);
  if (Number.isNaN(i)) return DASH; // text that holds no number: a dash beats "NaN"
  const f = formats();
  for (const [unit, suffix] of f.units) {
    if (i >= unit) return f.tenths.format(Math.round(i / (unit / 10)) / 10) + suffix;
  }
  return f.number.format(i);
}

export function fmtSecs(s) {
  if (s === undefined || s === null || s === '' || s === 0) return DASH;
  const t = leadingInt(s);
  if (Number.isNaN(t)) return DASH;
  const f = formats();
  if (t < 60) return f.secs.replace('{s}', t);
  return f.mins.replace('{m}', Math.floor(t / 60)).replace('{s}', t % 60);
}

// A figure as a chart's table shows it: grouped, at most two decimals ("1,234.57").
export function fmtFigure(n) {
  const f = formats();
  f.figure ||= new Intl.NumberFormat(f.loc, { maximumFractionDigits: 2 });
  return f.figure.format(n);
}

// A figure with one decimal, grouped ("2.5", "1,051.0"): a ratio.
export const fmtOneDecimal = (x) => formats().rate.format(x);

// Every rate and change in per cent: one decimal in the user's number format ("43.0%").
export function fmtPct(n) {
  if (n === undefined || n === null) return DASH;
  const x = parseFloat(n);
  if (Number.isNaN(x)) return DASH;
  const f = formats();
  return f.pct.replace('{n}', f.rate.format(x));
}

// A share already written with one decimal ("42.3"), or the bare "0" of a list that counted nothing,
// which stays whole ("0%").
export const fmtShare = (text) => (String(text) === '0' ? pctText(0) : fmtPct(text));

// A whole percentage ("60" -> "60%").
export const pctText = (whole) => formats().pct.replace('{n}', whole);

// Money in the user's number format, grouped, two decimals. The sites send no currency, and the
// shop figures have always been dollars.
export function fmtMoney(n) {
  const x = typeof n === 'number' ? n : parseFloat(n);
  if (!Number.isFinite(x)) return DASH;
  const f = formats();
  f.money ||= new Intl.NumberFormat(f.loc, { style: 'currency', currency: 'USD', currencyDisplay: 'narrowSymbol' });
  return f.money.format(x);
}

// A day as a person reads it; any other text as it is.
export function formatDay(text, style = 'long') {
  const ms = toDayStart(text);
  return Number.isFinite(ms) ? dates(style === 'short' ? 'short' : 'long').format(ms) : String(text ?? '');
}

// A day label (YYYY-MM-DD) as a short date ("Nov 20"); other text as it is.
export const fmtShortDay = (label) => formatDay(label, 'short');

// Two days as one span, each part said once: "Nov 2 – Dec 1, 2026", "2. Nov. – 1. Dez. 2026".
export function formatDayRange(from, to) {
  const a = toDayStart(from);
  const b = toDayStart(to);
  if (!Number.isFinite(a) || !Number.isFinite(b) || b < a) return `${formatDay(from)} – ${formatDay(to)}`;
  return dates('long').formatRange(a, b);
}

// The weekday of a day: "Tuesday", "Dienstag".
export function formatWeekday(text) {
  const ms = toDayStart(text);
  return Number.isFinite(ms) ? dates('weekday').format(ms) : '';
}

const asDate = (value) => (value instanceof Date ? value : new Date(value));
const inClock = (style) => (value) => {
  const d = asDate(value);
  return Number.isFinite(d.getTime()) ? dates(style).format(d) : '';
};

// A moment in the user's own clock: "Jan 4, 2027, 10:53 PM", "04.01.2027, 22:53".
export const formatMoment = inClock('moment');
// The short marks: a time ("22:53"), a day with or without its year ("3 Dec", "3 Sep 2025"),
// a day and its time ("4 Jan, 22:53").
export const formatClock = inClock('clock');
export const formatMarkDay = (value, withYear = false) => inClock(withYear ? 'markYear' : 'markDay')(value);
export const formatMarkMoment = inClock('markMoment');
