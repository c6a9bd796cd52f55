// "as of 14:32" for figures stored earlier today, a date for older ones. Pure; local time.
import { t } from '../i18n/i18n.js';
import { formatClock, formatMarkDay } from '../i18n/formats.js';

// `ts`: milliseconds since the epoch, or nothing for a copy stored without its time.
export function formatAsOf(ts, now = Date.now()) {
  if (!Number.isFinite(ts)) return t('asOf.unknown');
  const at = new Date(ts);
  const today = new Date(now);
  const sameDay = at.getFullYear() === today.getFullYear() && at.getMonth() === today.getMonth() &&
    at.getDate() === today.getDate();
  if (sameDay) return t('asOf.time', { time: formatClock(at) });
  return t('asOf.day', { day: formatMarkDay(at, at.getFullYear() !== today.getFullYear()) });
}
