// Formatters for figures shown in the views. Pure: no DOM, loadable by node:test.
import { language, locale } from '../i18n/i18n.js';
import { FORMATS, formatDay } from '../i18n/formats.js';

const DASH = '—';

// The integer a value's decimal text begins with ("12.9" -> 12, "15abc" -> 15); NaN when there is none.
function leadingInt(value) {
  return parseInt(String(value), 10);
}

// One decimal of an integer count divided by `unit`, halves rounding up (1450 -> "1.5" for K).
function oneDecimal(n, unit) {
  const tenths = Math.round(n / (unit / 10));
  return `${Math.floor(tenths / 10)}.${tenths % 10}`;
}

// The formatters of the page's language, made once per language: toLocaleString builds a new
// formatter on every call, which shows when a view formats hundreds of figures at a time.
let made = null;
function formats() {
  const lang = language;
  const loc = locale;
  if (made && made.lang === lang && made.loc === loc) return made;
  const one = { minimumFractionDigits: 1, maximumFractionDigits: 1 };
  made = {
    ...FORMATS[lang],
    lang,
    loc,
    number: new Intl.NumberFormat(loc),
    rate: new Intl.NumberFormat(loc, one),
    tenths: new Intl.NumberFormat(loc, { ...one, useGrouping: false }),
  };
  return made;
}

// A count in full, grouped as the page's language writes it ("12,345").
export const fmtNumber = (n) => formats().number.format(n);

export function fmt(n) {
  if (n === undefined || n === null) return DASH;
  const i = leadingInt(n);
  if (Number.isNaN(i)) return DASH; // text that holds no number: a dash beats "NaN"
  const f = formats();
  for (const [unit, suffix] of f.units) {
    if (i < unit) continue;
    return (f.lang === 'en' ? oneDecimal(i, unit) : f.tenths.format(Math.round(i / (unit / 10)) / 10)) + suffix;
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

// Every rate and share: one decimal in the user's number format ("43.0%").
export function fmtPct(n) {
  if (n === undefined || n === null) return DASH;
  const x = parseFloat(n);
  if (Number.isNaN(x)) return DASH;
  const f = formats();
  return f.pct.replace('{n}', f.rate.format(x));
}

// A share already written with one decimal ("42.3", or "0"): English shows it as it is.
export function fmtShare(text) {
  return language === 'en' ? `${text}%` : fmtPct(text);
}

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

export function esc(value) {
  if (!value) return '';
  return String(value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// Counts characters by code point so an emoji is never cut in half.
export function truncate(str, len) {
  if (str === undefined || str === null || str === '') return '';
  const chars = Array.from(String(str));
  if (chars.length <= len) return String(str);
  return chars.slice(0, Math.max(0, len - 1)).join('') + '…';
}

// A day label (YYYY-MM-DD) as a short date in the user's language ("Nov 20"); other text as it is.
export const fmtShortDay = (label) => formatDay(label, 'short');
