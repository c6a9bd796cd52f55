// The report of one site and period: what it holds, as plain data, and its file name. Pure.
// Figures arrive formatted by the caller; lists are cut here to the report's lengths.
import { t } from '../i18n/i18n.js';
import { formatDay, formatMoment, fmt } from '../i18n/formats.js';
import { deviceWord } from '../i18n/site-words.js';

export const TOP_LIST = 10;
export const TOP_AUDIENCE = 5;

const PERIOD_LABELS = {
  '7d': 'period.7d',
  '30d': 'period.30d',
  '90d': 'period.90d',
  thismonth: 'period.thismonth',
  lastmonth: 'period.lastmonth',
  custom: 'export.customRange',
};

// "Last 30 days (Nov 2, 2026 to Dec 1, 2026)"; the days only when they are known.
export function describePeriod(period, range) {
  const label = t(PERIOD_LABELS[period] || PERIOD_LABELS['30d']);
  return range ? t('report.range', { name: label, from: formatDay(range.from), to: formatDay(range.to) }) : label;
}

// The host part of a site address, reduced to letters, digits, dots and hyphens for a file name.
export function reportHost(siteUrl) {
  let host = '';
  try {
    host = new URL(String(siteUrl)).hostname;
  } catch {
    host = '';
  }
  host = host.toLowerCase().replace(/[^a-z0-9.-]+/g, '-').replace(/^[.-]+|[.-]+$/g, '');
  return host || 'site';
}

// The shell saves no name longer than this.
export const REPORT_NAME_LIMIT = 120;

// Eight hex digits of the text (FNV-1a), so two long hosts cut alike still get names of their own.
function shortHash(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return (h >>> 0).toString(16).padStart(8, '0');
}

// A part too long for the name is cut, ends on a letter or digit, and takes a hash of the whole.
function fitPart(part, room) {
  if (part.length <= room) return part;
  const hash = shortHash(part);
  const start = part.slice(0, room - hash.length - 1).replace(/[.-]+$/, '');
  return `${start}-${hash}`;
}

// The site's own label in the letters a file name may hold: accents dropped ("Café" -> "Cafe"),
// every other run of characters a hyphen, no ".." or leading dot; '' when nothing is left.
export function reportLabel(label) {
  return String(label ?? '').normalize('NFKD').replace(/[\u0300-\u036f]+/g, '')
    .replace(/[^A-Za-z0-9.-]+/g, '-')
    .replace(/[.-]{2,}/g, '-')
    .replace(/^[.-]+|[.-]+$/g, '');
}

// "vlt-report-<label or host>-<period>.pdf", within the shell's limit; the site's label when it
// gives a name, else its host.
export function reportFileName(site, period) {
  const key = PERIOD_LABELS[period] ? period : '30d';
  const room = REPORT_NAME_LIMIT - `vlt-report--${key}.pdf`.length;
  const part = reportLabel(site && site.label) || reportHost(site && site.siteUrl);
  return `vlt-report-${fitPart(part, room)}-${key}.pdf`;
}

// "Dec 1, 2026, 2:05 PM", "01.12.2026, 14:05": in the user's own clock and the page's language.
export const formatMadeAt = (date) => formatMoment(date);

const listOf = (data, field) => (data && Array.isArray(data[field]) ? data[field] : []);

// Rows of [name, formatted count] for the first `n` entries; absent names read `fallback`.
function topRows(list, n, nameOf, countOf, fallback = '') {
  return list.slice(0, n).map((r) => [String(nameOf(r ?? {}) || fallback), fmt(countOf(r ?? {}))]);
}

// Tables in the order they are printed. `answers`: the site's answers per endpoint, null where a
// read failed (the table then says so instead of looking empty).
export function buildReportTables(answers) {
  const table = (title, head, data, rowsOf) => ({ title: t(title), head: head.map((h) => t(h)), rows: data ? rowsOf(data) : null });
  const audience = answers.audience;
  const countries = audience && Array.isArray(audience.by_country);
  return [
    table('title.pages', ['lists.page', 'figures.views'], answers.pages,
      (d) => topRows(listOf(d, 'pages'), TOP_LIST, (r) => r.page, (r) => r.views)),
    table('overview.topReferrers', ['overview.domain', 'figures.pageviews'], answers.referrers,
      (d) => topRows(listOf(d, 'referrers'), TOP_LIST, (r) => r.domain, (r) => r.pageviews, t('referrers.direct'))),
    table('report.campaigns', ['campaigns.campaign', 'figures.sessions'], answers.campaigns,
      (d) => topRows(listOf(d, 'campaigns'), TOP_LIST, (r) => r.campaign, (r) => r.sessions)),
    table('report.devices', ['audience.viewport', 'figures.sessions'], audience,
      (d) => topRows(listOf(d, 'by_viewport'), TOP_AUDIENCE, (r) => deviceWord(r.label), (r) => r.count)),
    table('quick.browsers', ['lists.browser', 'figures.sessions'], audience,
      (d) => topRows(listOf(d, 'by_browser'), TOP_AUDIENCE, (r) => r.label, (r) => r.count)),
    // The plugin records no place; where a site sends countries they are shown, else time zones.
    countries
      ? table('report.countries', ['report.country', 'figures.sessions'], audience,
        (d) => topRows(listOf(d, 'by_country'), TOP_AUDIENCE, (r) => r.label, (r) => r.count))
      : table('report.timezones', ['report.timezone', 'figures.sessions'], audience,
        (d) => topRows(listOf(d, 'by_timezone'), TOP_AUDIENCE, (r) => r.label, (r) => r.count)),
  ];
}

// site: { label, siteUrl }; figures: [{ label, value, delta }] (delta: { text, tone }); notes:
// [{ date, text }] of the period; chart: { labels, datasets, marks }; comparison: { note, chartAlt,
// period, coverage } naming what the changes are measured against (coverage: why there are none,
// for a site that went live inside the compared period, else ''), null for a report without changes.
export function buildReport({ site, period, range, madeAt, figures, chart, answers, notes, comparison = null }) {
  return {
    title: t('report.title', { site: site.label || reportHost(site.siteUrl) }),
    label: String(site.label || ''),
    address: String(site.siteUrl || ''),
    period: describePeriod(period, range),
    madeAt: formatMadeAt(madeAt),
    figures,
    chart,
    comparison: comparison
      ? {
        note: String(comparison.note), chartAlt: String(comparison.chartAlt), period: String(comparison.period ?? ''),
        coverage: String(comparison.coverage ?? ''),
      } : null,
    tables: buildReportTables(answers),
    notes: notes.map((n) => ({ date: n.date, text: n.text })),
  };
}
