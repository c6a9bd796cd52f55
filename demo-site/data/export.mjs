// export: raw events or aggregated rows as CSV or JSON.
import { formatDay } from '../lib/dates.mjs';
import { referrers } from './traffic.mjs';

const clock = (seconds) => new Date(seconds * 1000).toISOString().slice(11, 19);

const TABLES = {
  pageviews: {
    columns: ['date', 'time', 'session_id', 'page', 'referrer', 'browser', 'os', 'time_on_page'],
    rows: ({ sessions }) => sessions.flatMap((s) => {
      let offset = s.start;
      return s.path.map((page, i) => {
        const row = [formatDay(s.day), clock(offset % 86400), s.id, page, s.domain, s.browser, s.os, s.times[i]];
        offset += s.times[i];
        return row;
      });
    }),
  },
  sessions: {
    columns: ['date', 'time', 'session_id', 'entry_page', 'exit_page', 'pages', 'duration', 'referrer', 'browser', 'os', 'viewport', 'language', 'utm_campaign', 'utm_source', 'utm_medium'],
    rows: ({ sessions }) => sessions.map((s) => [
      formatDay(s.day), clock(s.start), s.id, s.path[0], s.path[s.path.length - 1], s.path.length,
      s.times.reduce((a, b) => a + b, 0), s.domain, s.browser, s.os, s.viewport, s.language,
      s.campaign?.campaign ?? '', s.campaign?.source ?? '', s.campaign?.medium ?? '',
    ]),
  },
  clicks: {
    columns: ['date', 'session_id', 'page', 'element_tag', 'element_text', 'href_protocol', 'href_value'],
    rows: ({ sessions, model }) => sessions.flatMap((s) => s.clicks.map(([page, i]) => {
      const el = model.elements[page][i];
      return [formatDay(s.day), s.id, page, el.tag, el.text, el.href, el.value];
    })),
  },
  referrers: {
    columns: ['domain', 'sessions', 'pageviews', 'top_page'],
    rows: (ctx) => referrers({ ...ctx, query: new URLSearchParams('limit=100') }).referrers
      .map((r) => [r.domain, r.sessions, r.pageviews, r.top_page]),
  },
};

export const EXPORT_TYPES = Object.keys(TABLES);

// A cell starting with one of these would run as a formula when the file is opened in a spreadsheet.
const FORMULA_START = /^[=+\-@\t\r]/;

export function csvCell(value) {
  let text = String(value ?? '');
  if (typeof value === 'string' && FORMULA_START.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function exportTable(ctx, type) {
  const table = TABLES[type];
  return { columns: table.columns, rows: table.rows(ctx) };
}

export function toCsv({ columns, rows }) {
  return [columns, ...rows].map((row) => row.map(csvCell).join(',')).join('\r\n') + '\r\n';
}

export function toJsonRows({ columns, rows }) {
  return rows.map((row) => Object.fromEntries(columns.map((c, i) => [c, row[i]])));
}
