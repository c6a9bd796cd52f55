// How figures are written in each language, beyond what Intl does by itself. English keeps the
// page's own rules ("1.3K", "2m 5s", "43.0%"). Compact counts use the language's usual units,
// largest first ([at least, suffix]: Japanese counts in 万 and 億); a figure's one decimal and the
// rest come from Intl in the language's locale. The spaces are non-breaking.
import { toDayStart } from '../lib/days.js';
import { locale } from './i18n.js';

const SPACED = { secs: '{s}\u00a0s', mins: '{m}\u00a0min {s}\u00a0s', pct: '{n}\u00a0%' };

export const FORMATS = {
  en: { units: [[1e6, 'M'], [1e3, 'K']], secs: '{s}s', mins: '{m}m {s}s', pct: '{n}%' },
  de: { units: [[1e6, '\u00a0Mio.'], [1e3, '\u00a0Tsd.']], ...SPACED },
  es: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0mil']], ...SPACED },
  fr: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0k']], ...SPACED },
  ja: { units: [[1e8, '億'], [1e4, '万']], secs: '{s}秒', mins: '{m}分{s}秒', pct: '{n}%' },
};

// Days (YYYY-MM-DD, as the plugin writes them) in the page's language, read as UTC so a day never
// moves with the user's time zone. 'short' is for an axis ("Nov 20", "20. Nov."); 'long', with the
// year, wherever a date is read on its own ("Nov 20, 2026", "20. Nov. 2026", "2026年11月20日").
const DAY_STYLES = {
  short: { month: 'short', day: 'numeric', timeZone: 'UTC' },
  long: { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' },
};
const MOMENT = { dateStyle: 'medium', timeStyle: 'short' };

// Made once per locale and style: a formatter per call is slow where a chart writes many days.
const made = new Map();
function formatter(style) {
  const key = `${locale}\n${style}`;
  if (!made.has(key)) made.set(key, new Intl.DateTimeFormat(locale, DAY_STYLES[style] || MOMENT));
  return made.get(key);
}

// A day as a person reads it; any other text as it is.
export function formatDay(text, style = 'long') {
  const ms = toDayStart(text);
  return Number.isFinite(ms) ? formatter(style === 'short' ? 'short' : 'long').format(ms) : String(text ?? '');
}

// Two days as one span, each part said once: "Nov 2 – Dec 1, 2026", "2. Nov. – 1. Dez. 2026".
export function formatDayRange(from, to) {
  const a = toDayStart(from);
  const b = toDayStart(to);
  if (!Number.isFinite(a) || !Number.isFinite(b) || b < a) return `${formatDay(from)} – ${formatDay(to)}`;
  return formatter('long').formatRange(a, b);
}

// A moment in the user's own clock: "Jan 4, 2027, 10:53 PM", "04.01.2027, 22:53".
export function formatMoment(date) {
  const d = date instanceof Date ? date : new Date(date);
  return Number.isFinite(d.getTime()) ? formatter('moment').format(d) : '';
}
