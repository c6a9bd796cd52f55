// Checks the numbers of an assistant answer against the figures of the data sent with the question.
// Pure: text in, spans out; the page marks the spans that matched nothing.
//
// A figure is any number in the data (numbers inside its strings too: "Chrome 120", "/blog/2024/"),
// every list's length, and each numeric field summed over a list. A number in the answer matches a
// figure when it rounds to it at the precision shown: "8.8K" is 8,750 to 8,850, "43%" is 42.5 to 43.5
// (or a share 0.425 to 0.435), "2m 5s" is 125 seconds.
import { t, locale, language } from '../i18n/i18n.js';

const MONTHS = 'jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec|january|february|march|april|june|july'
  + '|august|september|october|november|december';
const MONTH_BEFORE = new RegExp(`\\b(?:${MONTHS})\\.?,?\\s*$`, 'i');
const MONTH_AFTER = new RegExp(`^(?:st|nd|rd|th)?\\s*(?:of\\s+)?(?:${MONTHS})\\b`, 'i');
// Words after which a small number names a rank or a list, not a figure: "top 5", "the first 3".
const RANK_BEFORE = /(?:\b(?:top|first|last|next|bottom|version|release|step|no\.)|#)\s*$/i;

const DATE_LIKE = /\d{4}-\d{1,2}(?:-\d{1,2})?(?:[T ]\d{1,2}:\d{2}(?::\d{2})?)?|\d{1,2}[/.]\d{1,2}[/.]\d{2,4}|\d+\/\d+|\d{1,2}:\d{2}(?::\d{2})?(?:\s?[ap]\.?m\.?)?/y;
const VERSION = /\d+(?:\.\d+){2,}/y;
const NUMBER = /(?:\d{1,3}(?:[,\u202f\u00a0]\d{3})+|\d+)(?:\.\d+)?/y;
// One part of a duration, right after its number: "2m", "5 s", "3 hours"; lower case, so "1.2M" stays a million.
const TIME_UNIT = /\s?(hours?|hrs?|h|minutes?|mins?|m|seconds?|secs?|s)(?![\p{L}\d])/uy;
const TIME_PART = /\s?(?:and\s)?(\d+(?:\.\d+)?)/y;
const SUFFIX = /^\s?([kKMbB])(?![\p{L}\d])/u;
const SCALE = { k: 1e3, m: 1e6, b: 1e9 };
const PERCENT = /^\s?(?:%|percent\b|per cent\b)/;
const ORDINAL = /^(?:st|nd|rd|th)\b/;
const LIST_MARK = /(?:^|\n)[ \t]*$/;

const halfUnit = (decimals) => 0.5 * 10 ** -decimals;
const decimalsOf = (digits) => (digits.includes('.') ? digits.length - digits.indexOf('.') - 1 : 0);

function stickyAt(re, text, at) {
  re.lastIndex = at;
  const m = re.exec(text);
  return m ? m[0] : null;
}

const SECONDS = { h: 3600, m: 60, s: 1 };

// "2m 5s" at `at` -> { end, values, tolerance }, or null; the smallest unit shown sets the precision.
// A lone "2m" may also be a million.
function readDuration(text, at, digits) {
  let pos = at + digits.length;
  let value = 0;
  let smallest = Infinity;
  let parts = 0;
  let number = digits;
  for (;;) {
    const unit = stickyAt(TIME_UNIT, text, pos);
    if (!unit) break;
    const seconds = SECONDS[unit.trim()[0]];
    value += Number(number) * seconds;
    smallest = Math.min(smallest, seconds * 10 ** -decimalsOf(number));
    pos += unit.length;
    parts += 1;
    const next = stickyAt(TIME_PART, text, pos);
    if (!next || !stickyAt(TIME_UNIT, text, pos + next.length)) break;
    number = next.replace(/^\s?(?:and\s)?/, '');
    pos += next.length;
  }
  if (!parts) return null;
  const lone = text.slice(at + digits.length, pos).trim();
  if (parts === 1 && lone === 'm') {
    const d = decimalsOf(digits);
    return { end: pos, values: [value, Number(digits) * 1e6], tolerance: [smallest / 2, halfUnit(d) * 1e6] };
  }
  return { end: pos, values: [value], tolerance: smallest / 2 };
}

function isYear(digits, tail) {
  return /^(?:19|20)\d\d$/.test(digits) && !SUFFIX.test(tail) && !PERCENT.test(tail);
}

// Whole numbers of four digits or more written with trailing zeros may be rounded there: "1,200".
function roundedTolerance(digits) {
  const bare = digits.replace(/[^\d]/g, '');
  if (digits.includes('.') || bare.length < 4) return halfUnit(0);
  const zeros = /0*$/.exec(bare)[0].length;
  return 0.5 * 10 ** Math.min(zeros, bare.length - 1);
}

// One number at `at` (a digit with no letter or digit before it): its extent, what it stands for
// and whether it is exempt from checking.
function readNumberAt(text, at) {
  const head = text.slice(Math.max(0, at - 24), at);
  const date = stickyAt(DATE_LIKE, text, at);
  if (date) return { end: at + date.length, exempt: true };
  const version = stickyAt(VERSION, text, at);
  if (version) return { end: at + version.length, exempt: true };
  const digits = stickyAt(NUMBER, text, at);
  let end = at + digits.length;
  const tail = text.slice(end, end + 12);
  if (ORDINAL.test(tail) || MONTH_BEFORE.test(head) || MONTH_AFTER.test(tail)) return { end, exempt: true };
  if (RANK_BEFORE.test(head) || isYear(digits, tail)) return { end, exempt: true };
  if (/^[.)]\s/.test(tail) && LIST_MARK.test(head)) return { end: end + 1, exempt: true };
  const duration = readDuration(text, at, digits);
  if (duration) return duration;
  if (/^[\p{L}_]/u.test(tail) && !SUFFIX.test(tail)) return { end, exempt: true }; // part of a word: "3x", "h1"
  const plain = Number(digits.replace(/[^\d.]/g, ''));
  const suffix = SUFFIX.exec(tail);
  if (suffix) {
    const scale = SCALE[suffix[1].toLowerCase()];
    return { end: end + suffix[0].length, values: [plain * scale], tolerance: halfUnit(decimalsOf(digits)) * scale };
  }
  const tolerance = roundedTolerance(digits);
  const percent = PERCENT.exec(tail);
  if (!percent) return { end, values: [plain], tolerance };
  return { end: end + percent[0].length, values: [plain, plain / 100], tolerance: [tolerance, tolerance / 100] };
}

function matches(found, figures) {
  const tolerances = Array.isArray(found.tolerance) ? found.tolerance : found.values.map(() => found.tolerance);
  return found.values.some((v, i) => figures.some((f) => Math.abs(f - v) <= tolerances[i] * (1 + 1e-9) + 1e-9));
}

function addNumbersOfString(text, out) {
  for (const m of String(text).matchAll(/\d+(?:\.\d+)?/g)) out.push(Number(m[0]));
}

// Every figure of the data: its numbers (also those written inside strings), list lengths, column sums.
export function collectFigures(data) {
  const out = [];
  const seen = new Set();
  const walk = (v) => {
    if (typeof v === 'number') {
      if (Number.isFinite(v)) out.push(Math.abs(v));
    } else if (typeof v === 'string') {
      addNumbersOfString(v, out);
    } else if (v && typeof v === 'object' && !seen.has(v)) {
      seen.add(v);
      const items = Array.isArray(v) ? v : Object.values(v);
      if (Array.isArray(v)) {
        out.push(v.length);
        const sums = new Map();
        for (const row of v) {
          if (!row || typeof row !== 'object') continue;
          for (const [k, x] of Object.entries(row)) if (typeof x === 'number') sums.set(k, (sums.get(k) || 0) + x);
        }
        out.push(...sums.values());
        if (v.every((x) => typeof x === 'number')) out.push(v.reduce((a, b) => a + b, 0));
      }
      items.forEach(walk);
    }
  };
  walk(data);
  return [...new Set(out)];
}

// The decimal mark of the page's language: an answer in German writes 12.345 for twelve thousand
// and 41,8 % for a rate.
export const decimalMarkOf = (tag) => new Intl.NumberFormat(tag).formatToParts(1.5).find((p) => p.type === 'decimal')?.value ?? '.';

// A text of a language that writes a decimal comma, its numbers in the marks read below and the
// same length, so every position stays: "12.345" -> "12,345", "41,8" -> "41.8". Days ("20.11.2026")
// and versions ("2.4.26") are not grouped thousands and stay as written.
export function toPointNumbers(text) {
  const grouped = /^\d{1,3}(?:\.\d{3})+(?:,\d+)?$/;
  const decimal = /^\d+,\d+$/;
  return text.replace(/\d+(?:[.,]\d+)+/g, (run) => (grouped.test(run) || decimal.test(run)
    ? run.replace(/[.,]/g, (c) => (c === '.' ? ',' : '.')) : run));
}

// -> [{ start, end, text, found }] for each number of the text that is checked; exempt numbers (years,
// dates, times, versions, ranks, list marks, ordinals, "24/7") are left out. `listCounts`: the item
// counts of the answer's own lists, which also count as figures. `decimal`: the language's decimal mark.
export function checkNumbers(text, figures, listCounts = [], decimal = decimalMarkOf(locale || language)) {
  const all = [...figures, ...listCounts];
  const out = [];
  const original = String(text ?? '');
  const s = decimal === ',' ? toPointNumbers(original) : original;
  for (let i = 0; i < s.length; i++) {
    if (!/\d/.test(s[i]) || (i > 0 && /[\p{L}\d_]/u.test(s[i - 1]))) continue;
    if (i > 1 && /[.,]/.test(s[i - 1]) && /\d/.test(s[i - 2])) continue;
    const found = readNumberAt(s, i);
    if (!found.exempt) out.push({ start: i, end: found.end, text: original.slice(i, found.end), found: matches(found, all) });
    i = found.end - 1;
  }
  return out;
}

// The mark's tooltip, in the page's language.
export const uncheckedTitle = () => t('numbers.title');

export function formatUncheckedNote(n) {
  return t('numbers.note', { n });
}
