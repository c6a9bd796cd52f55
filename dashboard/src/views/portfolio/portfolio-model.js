// Every connected site side by side: one row of headline figures per site, its change on the
// compared period, its state, the order the user chose and the totals. Pure: plain data in and out.
import { toKpiItems } from '../overview/overview-model.js';
import { buildDeltas, buildDelta, changePercent, describeDelta, coverageBeside, isComparing } from '../overview/compare-model.js';
import { fmt } from '../../i18n/formats.js';
import { KEYS } from '../../store/keys.js';
import { toNumber } from '../../lib/numbers.js';
import { formatAsOf } from '../../ui/as-of.js';
import { errorText } from '../../ui/view-error.js';
import { t } from '../../i18n/i18n.js';

export const SORT_KEY = KEYS.portfolioSort;
// label: its message.
export const SORTS = [
  { value: 'change', label: 'portfolio.sortChange' },
  { value: 'pageviews', label: 'figures.pageviews' },
  { value: 'name', label: 'portfolio.sortName' },
];

export function toSortChoice(text) {
  return SORTS.some((s) => s.value === text) ? text : 'change';
}

function hostOf(url) {
  try {
    return new URL(url).host;
  } catch {
    return String(url || '');
  }
}

// What the status cell says; the view writes it with its first letter capitalised.
//   outcome: waiting | live | down | offline | refused | password | failed
export function buildStatus({ outcome, asOf, hasFigures, error }, now = Date.now()) {
  const stored = hasFigures && asOf !== undefined ? t('portfolio.stored', { when: formatAsOf(asOf === null ? NaN : asOf, now) }) : '';
  const live = { state: 'live', text: t('portfolio.live') };
  switch (outcome) {
    case 'live': return live;
    case 'waiting':
      if (!hasFigures) return { state: 'waiting', text: t('portfolio.loading') };
      return asOf === undefined ? live : { state: 'waiting', text: t('portfolio.updating', { stored }) };
    case 'down': return { state: 'down', text: t('portfolio.down', { stored }) };
    case 'offline': return { state: 'down', text: t('portfolio.offline', { stored }) };
    case 'refused':
    case 'password': return { state: 'password', text: t('portfolio.password', { stored }) };
    default: return { state: 'failed', text: t('portfolio.failed', { reason: (error && errorText(error)) || t('portfolio.noAnswer'), stored }) };
  }
}

// entry: { site, data, asOf, previous (the compared period's answer, or null), outcome, error }.
// compare: the comparison chosen, 'previous', 'year' or 'off'. A site without data for the whole
// compared period (none for last year, or live only since a day inside it) says so once, under its
// pageviews, and has no change to sort by.
const covers = (entry, compare) => coverageBeside(entry.data, entry.previous, compare) === 'full';

export function buildSiteRow(entry, compare, now) {
  const { site, data } = entry;
  const hasFigures = !!data && typeof data === 'object';
  const previous = isComparing(compare) && hasFigures ? entry.previous : null;
  const empty = !!previous && !covers(entry, compare);
  const deltas = previous ? buildDeltas(data, previous, compare).map((d, i) => (empty && i > 0 ? null
    : { ...d, words: describeDelta(d, compare) })) : null;
  const daily = hasFigures && Array.isArray(data.daily) ? data.daily : [];
  return {
    id: String(site.id),
    host: hostOf(site.siteUrl),
    label: String(site.label || hostOf(site.siteUrl)),
    figures: hasFigures ? toKpiItems(data).map((it) => it.value) : ['—', '—', '—', '—'],
    deltas,
    change: previous && !empty ? changePercent(data.pageviews, previous.pageviews) : null,
    pageviews: hasFigures ? toNumber(data.pageviews) : null,
    sessions: hasFigures ? toNumber(data.sessions) : null,
    daily: daily.map((p) => toNumber(p && p.views)),
    status: buildStatus({ ...entry, hasFigures }, now),
  };
}

// One collator for every comparison: building one per call is what makes sorting slow.
const collator = new Intl.Collator('en', { sensitivity: 'base', numeric: true });
const byName = (a, b) => collator.compare(a.label, b.label) || collator.compare(a.host, b.host) ||
  (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

// Unknown figures go last whatever the order; ties fall back to the next order, then to the name.
function descending(pick) {
  return (a, b) => {
    const x = pick(a);
    const y = pick(b);
    if (x === null || y === null) return (x === null) - (y === null);
    return y - x;
  };
}

const ORDERS = {
  name: [byName],
  pageviews: [descending((r) => r.pageviews), byName],
  // The sites that moved most, up or down, come first.
  change: [descending((r) => (r.change === null ? null : Math.abs(r.change))), descending((r) => r.pageviews), byName],
};

export function sortRows(rows, sort) {
  const order = ORDERS[toSortChoice(sort)];
  return [...rows].sort((a, b) => {
    for (const cmp of order) {
      const d = cmp(a, b);
      if (d) return d;
    }
    return 0;
  });
}

// Pageviews and sessions summed over the sites with figures (visitors and rates do not add up);
// each change over the sites that have that figure for both periods and data for the whole compared
// period; `leftOut` counts the sites left out for their young data, which the note names.
export function buildTotals(rows, entries, compare) {
  const shown = rows.filter((r) => r.pageviews !== null || r.sessions !== null);
  const total = (field) => shown.reduce((s, r) => s + (r[field] ?? 0), 0);
  const n = rows.length;
  const out = {
    pageviews: shown.length ? fmt(total('pageviews')) : '—',
    sessions: shown.length ? fmt(total('sessions')) : '—',
    text: shown.length === n ? t('portfolio.total', { n }) : t('portfolio.totalOf', { n, shown: shown.length }),
    deltas: null,
    leftOut: 0,
    note: t('portfolio.notSummed'),
  };
  if (!isComparing(compare) || !entries.some((e) => e.data && e.previous)) return out;
  const paired = entries.filter((e) => e.data && e.previous);
  const compared = paired.filter((e) => covers(e, compare));
  out.leftOut = paired.length - compared.length;
  if (out.leftOut) out.note += ` ${t('portfolio.leftOut', { n: out.leftOut })}`;
  out.deltas = ['pageviews', 'sessions'].map((field) => {
    let now = 0;
    let before = 0;
    let paired = 0;
    for (const e of compared) {
      const a = toNumber(e.data[field]);
      const b = a === null ? null : toNumber(e.previous[field]);
      if (b === null) continue;
      now += a;
      before += b;
      paired++;
    }
    const d = paired ? buildDelta(now, before) : buildDelta(null, null);
    return { ...d, words: describeDelta(d, compare) };
  });
  return out;
}
