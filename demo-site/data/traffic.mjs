// overview, pages, referrers, campaigns and filter-options.
import { formatDay } from '../lib/dates.mjs';
import { tally, sum, round1, readLimit, slug } from './tally.mjs';

const pageviewsOf = (s) => s.path.length;
const durationOf = (s) => sum(s.times, (t) => t);

export function overview({ sessions, days, sessionsByDay }) {
  const daily = days.map((day) => ({ day: formatDay(day), views: sum(sessionsByDay(day), pageviewsOf) }));
  const count = sessions.length;
  return {
    pageviews: sum(daily, (d) => d.views),
    sessions: count,
    avg_time: count ? Math.round(sum(sessions, durationOf) / count) : 0,
    bounce_rate: count ? round1((sessions.filter((s) => s.path.length === 1).length / count) * 100) : 0,
    daily,
  };
}

export function pages({ sessions, query }) {
  const browser = query.get('browser') || '';
  const os = query.get('os') || '';
  const only = query.get('path') || '';
  const picked = sessions.filter((s) => (!browser || slug(s.browser) === browser) && (!os || s.os === os));
  const rows = new Map();
  for (const s of picked) {
    s.path.forEach((page, i) => {
      if (only && page !== only) return;
      const row = rows.get(page) || { page, views: 0, time: 0 };
      row.views += 1;
      row.time += s.times[i];
      rows.set(page, row);
    });
  }
  const sortBy = query.get('sort') === 'avg_time' ? 'avg_time' : 'views';
  const dir = query.get('sort_dir') === 'asc' ? 1 : -1;
  const list = [...rows.values()].map((r) => ({ page: r.page, views: r.views, avg_time: Math.round(r.time / r.views) }));
  list.sort((a, b) => dir * (a[sortBy] - b[sortBy]) || a.page.localeCompare(b.page));
  return { pages: list.slice(0, readLimit(query.get('limit'), 10, 100)), total: list.length };
}

export function referrers({ sessions, query }) {
  const refPage = query.get('ref_page') || '';
  const picked = refPage ? sessions.filter((s) => s.path[0] === refPage) : sessions;
  const groups = new Map();
  for (const s of picked) {
    const g = groups.get(s.domain) || [];
    g.push(s);
    groups.set(s.domain, g);
  }
  const list = [...groups].map(([domain, group]) => ({
    domain,
    top_page: tally(group, (s) => s.path[0])[0][0],
    sessions: group.length,
    pageviews: sum(group, pageviewsOf),
  }));
  list.sort((a, b) => b.pageviews - a.pageviews || a.domain.localeCompare(b.domain));
  return { referrers: list.slice(0, readLimit(query.get('limit'), 10, 100)) };
}

export function campaigns({ sessions, query }) {
  const medium = query.get('medium') || '';
  const groups = new Map();
  for (const s of sessions) {
    if (!s.campaign || (medium && s.campaign.medium !== medium)) continue;
    const key = `${s.campaign.campaign}\u0000${s.campaign.source}\u0000${s.campaign.medium}`;
    const row = groups.get(key) || { campaign: s.campaign.campaign, source: s.campaign.source, medium: s.campaign.medium, sessions: 0, pageviews: 0 };
    row.sessions += 1;
    row.pageviews += pageviewsOf(s);
    groups.set(key, row);
  }
  const list = [...groups.values()].sort((a, b) => b.sessions - a.sessions || a.campaign.localeCompare(b.campaign));
  return { campaigns: list.slice(0, readLimit(query.get('limit'), 10, 100)) };
}

export function filterOptions({ sessions, model }) {
  const views = tally(sessions.flatMap((s) => s.path), (p) => p);
  const clicked = new Set(sessions.flatMap((s) => s.clicks.map(([page]) => page)));
  return {
    pages: views.map(([page]) => page),
    browsers: tally(sessions, (s) => s.browser).map(([name]) => ({ value: slug(name), label: name })),
    os: tally(sessions, (s) => s.os).map(([name]) => name),
    heatmap_pages: model.heatmapPages.filter((p) => clicked.has(p)),
  };
}
