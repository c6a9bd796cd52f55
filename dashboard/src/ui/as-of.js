// "as of 14:32" for figures stored earlier today, a date for older ones. Pure; local time.
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const two = (n) => String(n).padStart(2, '0');

// `ts`: milliseconds since the epoch, or nothing for a copy stored without its time.
export function formatAsOf(ts, now = Date.now()) {
  if (!Number.isFinite(ts)) return 'as of an earlier visit';
  const at = new Date(ts);
  const today = new Date(now);
  const sameDay = at.getFullYear() === today.getFullYear() && at.getMonth() === today.getMonth() &&
    at.getDate() === today.getDate();
  if (sameDay) return `as of ${two(at.getHours())}:${two(at.getMinutes())}`;
  const year = at.getFullYear() === today.getFullYear() ? '' : ` ${at.getFullYear()}`;
  return `as of ${at.getDate()} ${MONTHS[at.getMonth()]}${year}`;
}
