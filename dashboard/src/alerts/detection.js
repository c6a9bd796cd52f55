// The alert rules, pure: whether a site is down or back, whether a round says the computer is
// offline, and whether yesterday's traffic stands out against the same weekday in the weeks before.
import { shiftDay } from '../lib/days.js';
import { t } from '../i18n/i18n.js';
import { fmtNumber, fmtOneDecimal, formatClock, formatWeekday } from '../i18n/formats.js';

export const FIRST_CHECK_MS = 60 * 1000;
export const CHECK_EVERY_MS = 10 * 60 * 1000;
// A site counts as down once it has failed at two checks at least this far apart.
export const DOWN_AFTER_MS = 5 * 60 * 1000;
// Failures further apart than this (the program was closed in between) are not one streak.
export const STREAK_GAP_MS = 3 * CHECK_EVERY_MS;
// The daily series read for the traffic rule: yesterday and the 34 days before it.
export const SERIES_DAYS = 35;

const MIN_CHANGE = 50;

// outcome of one site in a round: 'up' (any answer under 500), 'down' (time limit or 5xx),
// 'unreachable' (a network failure). When every site is unreachable, it is this computer's network.
export function isOfflineRound(outcomes, online = true) {
  if (online === false) return true;
  return outcomes.length > 0 && outcomes.every((o) => o === 'unreachable');
}

// One liveness check of a site. `prev` is its stored state ({ failSince, lastCheck, downSince, seen });
// answers { next, alert } where alert is null or { kind, key, text }. With `needSeen` a site that has
// never answered says nothing: a browser page may be barred from a site it cannot tell from a dead one.
// `name`: the site as the alert names it (its label, with its address where labels are shared).
export function stepLiveness(prev, { answered, at, name, needSeen = false }) {
  const p = prev || {};
  if (answered) {
    const alert = p.downSince ? { kind: 'up', key: `up:${p.downSince}`, text: t('alerts.up', { host: name }) } : null;
    return { next: { lastCheck: at, seen: true }, alert };
  }
  if (p.downSince || (needSeen && !p.seen)) return { next: { ...p, lastCheck: at }, alert: null };
  const streak = Number.isFinite(p.failSince) && Number.isFinite(p.lastCheck) && at - p.lastCheck <= STREAK_GAP_MS;
  const failSince = streak ? p.failSince : at;
  const seen = p.seen;
  if (at - failSince < DOWN_AFTER_MS) return { next: { failSince, lastCheck: at, seen }, alert: null };
  return {
    next: { failSince, lastCheck: at, downSince: failSince, seen },
    alert: { kind: 'down', key: `down:${failSince}`, text: t('alerts.down', { host: name, since: formatClock(failSince) }) },
  };
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length / 2;
  return s.length % 2 ? s[Math.floor(mid)] : (s[mid - 1] + s[mid]) / 2;
}

function viewsByDay(daily) {
  const map = new Map();
  if (!Array.isArray(daily)) return map;
  for (const row of daily) {
    if (!row || typeof row.day !== 'string') continue;
    const views = Number(row.views);
    if (Number.isFinite(views) && views >= 0) map.set(row.day.slice(0, 10), views);
  }
  return map;
}

// Yesterday's pageviews against the median of the same weekday in the four weeks before: null, or
// { ratio, views, text }, the text in the page's language of the moment. A missing day or a usual
// day without traffic gives no verdict.
export function findTrafficChange(daily, yesterday, name) {
  const byDay = viewsByDay(daily);
  const views = byDay.get(yesterday);
  const before = [7, 14, 21, 28].map((n) => byDay.get(shiftDay(yesterday, -n)));
  if (views === undefined || before.includes(undefined)) return null;
  const usual = median(before);
  if (!(usual > 0)) return null;
  const spike = views >= 2 * usual && views - usual >= MIN_CHANGE;
  const drop = views <= usual / 2 && usual - views >= MIN_CHANGE;
  if (!spike && !drop) return null;
  const ratio = views / usual;
  const count = t('alerts.pageviews', { n: views, count: fmtNumber(views) });
  const text = t('alerts.traffic', { host: name, count, ratio: fmtOneDecimal(ratio), weekday: formatWeekday(yesterday) });
  return { ratio, views, text };
}

// The traffic series is read once a day per site.
export function needsTrafficRead(prev, today) {
  return !prev || prev.read !== today;
}

// After a read of the series on `today`. `prev` is the site's traffic state ({ read, alerted }, the
// days of the last read and of the last day alerted about); answers { next, alert }.
export function stepTraffic(prev, { today, daily, name }) {
  const p = prev || {};
  const next = { ...p, read: today };
  const yesterday = shiftDay(today, -1);
  if (p.alerted === yesterday) return { next, alert: null };
  const change = findTrafficChange(daily, yesterday, name);
  if (!change) return { next, alert: null };
  next.alerted = yesterday;
  return { next, alert: { kind: 'traffic', key: `traffic:${yesterday}`, text: change.text } };
}
