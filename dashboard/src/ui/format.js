// Formatters for figures shown in the views. Pure: no DOM, loadable by node:test.
import { toDayStart } from '../lib/days.js';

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

// The user's number format, made once: toLocaleString builds a new formatter on every call, which
// shows when a view formats hundreds of figures at a time.
let localFormat = null;
const localNumber = () => (localFormat ||= new Intl.NumberFormat());

export function fmt(n) {
  if (n === undefined || n === null) return DASH;
  const i = leadingInt(n);
  if (Number.isNaN(i)) return DASH; // text that holds no number: a dash beats "NaN"
  if (i >= 1e6) return oneDecimal(i, 1e6) + 'M';
  if (i >= 1e3) return oneDecimal(i, 1e3) + 'K';
  return localNumber().format(i);
}

export function fmtSecs(s) {
  if (s === undefined || s === null || s === '' || s === 0) return DASH;
  const t = leadingInt(s);
  if (Number.isNaN(t)) return DASH;
  if (t < 60) return `${t}s`;
  return `${Math.floor(t / 60)}m ${t % 60}s`;
}

// Every rate and share: one decimal in the user's number format ("43.0%").
let rateFormat = null;
export function fmtPct(n) {
  if (n === undefined || n === null) return DASH;
  const x = parseFloat(n);
  if (Number.isNaN(x)) return DASH;
  rateFormat ||= new Intl.NumberFormat(undefined, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return rateFormat.format(x) + '%';
}

// Money in the user's number format, grouped, two decimals. The sites send no currency, and the
// shop figures have always been dollars.
let moneyFormat = null;
export function fmtMoney(n) {
  const x = typeof n === 'number' ? n : parseFloat(n);
  if (!Number.isFinite(x)) return DASH;
  moneyFormat ||= new Intl.NumberFormat(undefined, { style: 'currency', currency: 'USD', currencyDisplay: 'narrowSymbol' });
  return moneyFormat.format(x);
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
// Read as UTC so the day never moves with the user's time zone.
let dayFormat = null;
export function fmtShortDay(label) {
  const text = String(label ?? '');
  const ms = toDayStart(text);
  if (!Number.isFinite(ms)) return text;
  dayFormat ||= new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric', timeZone: 'UTC' });
  return dayFormat.format(ms);
}
