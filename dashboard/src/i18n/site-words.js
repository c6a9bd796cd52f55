// The few words the plugin writes itself: its time-on-page and session-depth buckets ("0-10s",
// "3-4 pages", "10m+") and its device classes ("Desktop"). Those of a known form are written in the
// page's language; anything else is given back as sent (the caller escapes it as any site text).
import { t } from './i18n.js';

const DEVICES = { Desktop: 'siteWords.desktop', Mobile: 'siteWords.mobile', Tablet: 'siteWords.tablet' };

// [form, message]: the numbers of a match are the message's {from} and {to} ({n} for one count).
const BUCKETS = [
  [/^(\d+)-(\d+)s$/, 'siteWords.seconds'],
  [/^(\d+)-(\d+)m$/, 'siteWords.minutes'],
  [/^(\d+)m\+$/, 'siteWords.minutesOver'],
  [/^(\d+) pages?$/, 'siteWords.pages'],
  [/^(\d+)-(\d+) pages$/, 'siteWords.pagesRange'],
  [/^(\d+)\+ pages$/, 'siteWords.pagesOver'],
];

// A bucket label of the plugin's, in the page's language; any other value as sent, as text.
export function bucketWord(label) {
  const text = String(label ?? '');
  for (const [form, key] of BUCKETS) {
    const m = form.exec(text);
    if (m) return t(key, m[2] === undefined ? { n: m[1], from: m[1] } : { from: m[1], to: m[2] });
  }
  return text;
}

// A device class of the plugin's, in the page's language; any other value as sent, as text.
export function deviceWord(label) {
  const text = String(label ?? '');
  return Object.hasOwn(DEVICES, text) ? t(DEVICES[text]) : text;
}
