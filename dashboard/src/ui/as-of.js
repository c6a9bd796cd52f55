// "as of 14:32" for figures stored earlier today, a date for older ones. Pure; local time.
import { t, language, locale } from '../i18n/i18n.js';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const two = (n) => String(n).padStart(2, '0');

// English keeps its own fixed forms ("14 Dec 2025"); another language writes the day its way.
function dayText(at, withYear) {
  if (language === 'en') return `${at.getDate()} ${MONTHS[at.getMonth()]}${withYear ? ` ${at.getFullYear()}` : ''}`;
  return at.toLocaleDateString(locale, { day: 'numeric', month: 'short', year: withYear ? 'numeric' : undefined });
}

// `ts`: milliseconds since the epoch, or nothing for a copy stored without its time.
export function formatAsOf(ts, now = Date.now()) {
  if (!Number.isFinite(ts)) return t('asOf.unknown');
  const at = new Date(ts);
  const today = new Date(now);
  const sameDay = at.getFullYear() === today.getFullYear() && at.getMonth() === today.getMonth() &&
    at.getDate() === today.getDate();
  if (sameDay) return t('asOf.time', { time: `${two(at.getHours())}:${two(at.getMinutes())}` });
  return t('asOf.day', { day: dayText(at, at.getFullYear() !== today.getFullYear()) });
}
