// The five ai/tool summaries a question is grounded in, and the snapshot shown above the chat.
// Pure: requests are described here and sent by the site client; bodies come back in tool order.
import { esc } from '../ui/format.js';
import { fmt, fmtPct } from '../i18n/formats.js';
import { buildParams } from '../api/api-url.js';
import { tHtml, textsHtml } from '../i18n/i18n.js';

export const AI_TOOL_ENDPOINT = 'ai/tool';
export const AI_TOOLS = ['overview', 'pages', 'audience', 'referrers', 'behavior'];
export const SNAPSHOT_LIMIT = 5;
export const QUESTION_LIMIT = 10;

// Markup: the snapshot box shows them as its content.
export const SNAPSHOT_TEXTS = textsHtml({
  loading: 'snapshot.loading',
  empty: 'snapshot.empty',
  failed: 'snapshot.failed',
});

// POST bodies in the order the answers are examined. A custom range's dates go beside the period,
// as with every other read, so the chat answers about the range on screen.
export function buildToolRequests(period, limit, { dateFrom, dateTo } = {}) {
  return AI_TOOLS.map((tool) => ({ tool, params: buildParams({ period, limit }, { period, dateFrom, dateTo }) }));
}

// Answers that are stored copies (the site did not answer) are told as such to the model, with
// their time, so it does not present them as today's figures.
export function withStoredMark(context, storedAt) {
  if (storedAt === undefined) return context;
  const asOf = Number.isFinite(storedAt) ? new Date(storedAt).toISOString() : 'unknown';
  return { ...context, figures_as_of: asOf, figures_note: 'The site did not answer; these are its last stored figures.' };
}

const isPresent = (v) => v !== undefined && v !== null;
const accepted = (body) => !!body && body.ok === true && !!body.data && typeof body.data === 'object'
  && typeof body.data.tool === 'string';

// Tool name -> payload, from the answers that the site accepted; refusals just leave their key out.
// Built through entries so a tool named "__proto__" stays an ordinary key.
export function buildSiteContext(bodies) {
  const entries = [];
  for (const body of bodies) {
    if (!accepted(body)) continue;
    entries.push([body.data.tool, body.data.data]);
  }
  return Object.fromEntries(entries);
}

const positive = (n) => Number(n) > 0;
const firstOf = (list) => (Array.isArray(list) && list.length ? list[0] : null);
const asRecord = (v) => (v && typeof v === 'object' ? v : {});
// esc drops falsy values; a bounce rate of 0 must still read "0".
const escValue = (v) => esc(isPresent(v) ? String(v) : '');

const SNAPSHOT_ITEMS = {
  overview(data) {
    const o = asRecord(data);
    const items = [];
    if (positive(o.pageviews)) items.push(tHtml('snapshot.pageviews', { count: `<strong>${fmt(o.pageviews)}</strong>` }));
    if (positive(o.sessions)) items.push(tHtml('snapshot.sessions', { count: `<strong>${fmt(o.sessions)}</strong>`, bounce: fmtPct(o.bounce_rate) }));
    return items;
  },
  pages(data) {
    const row = asRecord(firstOf(data));
    return firstOf(data) ? [tHtml('snapshot.page', { page: `<strong>${escValue(row.page)}</strong>`, count: fmt(row.views) })] : [];
  },
  audience(data) {
    const first = firstOf(asRecord(data).browser_labels);
    const entry = asRecord(first);
    return first ? [tHtml('snapshot.browser', { browser: `<strong>${escValue(entry.label)}</strong>`, count: fmt(entry.count) })] : [];
  },
  referrers(data) {
    const row = asRecord(firstOf(data));
    // Direct traffic has no domain; the Overview calls it "(direct)" too.
    return firstOf(data) ? [tHtml('snapshot.referrer', { referrer: `<strong>${row.domain ? escValue(row.domain) : tHtml('referrers.direct')}</strong>` })] : [];
  },
};

// -> markup of each snapshot item in order (site strings escaped, numbers formatted); [] means
// "No data for this period.". A failed request or a body that is not JSON is the caller's "failed".
export function buildSnapshotItems(bodies) {
  const items = [];
  for (const body of bodies) {
    if (!accepted(body) || !isPresent(body.data.data)) continue;
    const build = Object.hasOwn(SNAPSHOT_ITEMS, body.data.tool) ? SNAPSHOT_ITEMS[body.data.tool] : null;
    if (build) items.push(...build(body.data.data));
  }
  return items;
}
