// The generated figures must agree with each other the way a real site's do.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSiteState } from '../lib/site-state.mjs';
import { REPORTS } from '../lib/endpoints.mjs';

const site = createSiteState({ seed: 11, today: '2026-12-01', pageDir: null });
const report = (name, query) => {
  const ctx = site.reportContext(new URLSearchParams(query));
  assert.ok(!ctx.error, ctx.error);
  return REPORTS[name](ctx);
};
const total = (list, field) => list.reduce((s, x) => s + x[field], 0);

test('daily views add up to the period pageviews, for every period', () => {
  for (const period of ['7d', '30d', '90d', 'thismonth', 'lastmonth']) {
    const o = report('overview', `period=${period}`);
    assert.equal(total(o.daily, 'views'), o.pageviews, period);
    assert.ok(o.sessions > 0 && o.pageviews > o.sessions, period);
  }
});

test('longer periods hold more, and a custom range matches the same days by key', () => {
  const w = report('overview', 'period=7d');
  const m = report('overview', 'period=30d');
  const q = report('overview', 'period=90d');
  assert.ok(w.pageviews < m.pageviews && m.pageviews < q.pageviews);
  assert.deepEqual(report('overview', 'period=custom&date_from=2026-11-25&date_to=2026-12-01'), w);
  assert.equal(report('overview', 'period=lastmonth').daily.length, 30);
});

test('every breakdown shares out the same sessions and pageviews', () => {
  const o = report('overview', 'period=30d');
  const a = report('audience', 'period=30d');
  for (const key of ['by_os', 'by_browser', 'by_viewport', 'by_language', 'by_timezone']) {
    assert.equal(total(a[key], 'count'), o.sessions, key);
  }
  const b = report('behavior', 'period=30d');
  assert.equal(total(b.time_histogram, 'count'), o.sessions);
  assert.equal(total(b.session_depth, 'count'), o.sessions);
  assert.equal(total(report('referrers', 'period=30d&limit=100').referrers, 'pageviews'), o.pageviews);
  assert.equal(total(report('pages', 'period=30d&limit=100').pages, 'views'), o.pageviews);
  assert.equal(report('user-flow', 'period=30d&steps=4&min_sessions=1').total_sessions, o.sessions);
});

test('the flow is conserved: entry nodes add up to the sessions, each node\'s transitions to its sessions', () => {
  const f = report('user-flow', 'period=7d&steps=4&min_sessions=1');
  assert.equal(total(f.steps['1'], 'sessions'), f.total_sessions);
  for (const k of [1, 2, 3]) {
    for (const node of f.steps[String(k)]) {
      const out = f.links.filter((l) => l.step === k && l.from === node.page);
      assert.equal(total(out, 'count'), node.sessions, `step ${k} ${node.page}`);
    }
  }
});

test('pages honour sort, direction, limit and filters', () => {
  const asc = report('pages', 'period=30d&limit=100&sort=avg_time&sort_dir=asc').pages;
  assert.deepEqual(asc.map((p) => p.avg_time), [...asc.map((p) => p.avg_time)].sort((x, y) => x - y));
  assert.equal(report('pages', 'period=30d&limit=5').pages.length, 5);
  const one = report('pages', 'period=30d&path=%2Fshop%2F').pages;
  assert.deepEqual(one.map((p) => p.page), ['/shop/']);
  const all = report('pages', 'period=30d&limit=100').pages;
  const chrome = report('pages', 'period=30d&limit=100&browser=chrome').pages;
  assert.ok(total(chrome, 'views') < total(all, 'views'));
});

test('heat weights of a page add up to its click rows; the shop funnel narrows', () => {
  for (const page of ['/', '/shop/', '/pricing/']) {
    const heat = report('heatmap', `period=30d&page=${encodeURIComponent(page)}`);
    const clicks = report('clicks', `period=30d&page=${encodeURIComponent(page)}`).clicks;
    assert.equal(total(heat, 'weight'), total(clicks, 'count'), page);
  }
  const w = report('woocommerce', 'period=30d');
  assert.ok(w.funnel.views > w.funnel.cart && w.funnel.cart > w.funnel.orders && w.funnel.orders > 0);
  const cents = w.revenue_by_day.reduce((s, d) => s + Math.round(Number(d.revenue) * 100), 0);
  assert.equal(cents, Math.round(w.revenue_total * 100));
});

test('the same seed gives the same site, another seed another', () => {
  const again = createSiteState({ seed: 11, today: '2026-12-01', pageDir: null });
  const other = createSiteState({ seed: 12, today: '2026-12-01', pageDir: null });
  const q = new URLSearchParams('period=30d');
  assert.deepEqual(REPORTS.overview(again.reportContext(q)), report('overview', 'period=30d'));
  assert.notEqual(REPORTS.overview(other.reportContext(q)).pageviews, report('overview', 'period=30d').pageviews);
});

test('empty mode answers zeros and empty lists', () => {
  const empty = createSiteState({ seed: 11, today: '2026-12-01', empty: true, pageDir: null });
  const ctx = empty.reportContext(new URLSearchParams('period=7d'));
  const o = REPORTS.overview(ctx);
  assert.deepEqual([o.pageviews, o.sessions, o.avg_time, o.bounce_rate], [0, 0, 0, 0]);
  assert.equal(o.daily.length, 7);
  assert.deepEqual(REPORTS.pages(ctx).pages, []);
  assert.deepEqual(REPORTS['user-flow'](ctx).steps, {});
  assert.deepEqual(REPORTS.woocommerce(ctx).revenue_by_day, []);
});

test('hostile mode puts markup into labels that reach the top tables', () => {
  const hostile = createSiteState({ seed: 11, today: '2026-12-01', hostile: true, pageDir: null });
  const ctx = hostile.reportContext(new URLSearchParams('period=30d&limit=5'));
  assert.ok(REPORTS.pages(ctx).pages.some((p) => p.page.includes('<img')));
  assert.ok(REPORTS.referrers(ctx).referrers.some((r) => r.domain.includes('<b>')));
  assert.ok(REPORTS.audience(ctx).by_browser.some((b) => b.label.includes('<script>')));
});

test('a year back the site has figures; a young site answers nothing before its first day', () => {
  const yearAgo = 'period=custom&date_from=2025-11-26&date_to=2025-12-02';
  assert.ok(report('overview', yearAgo).pageviews > 0, 'two years of history');
  const young = createSiteState({ seed: 11, today: '2026-12-01', since: '2026-06-01', pageDir: null });
  const read = (query) => REPORTS.overview(young.reportContext(new URLSearchParams(query)));
  const before = read(yearAgo);
  assert.deepEqual([before.pageviews, before.sessions, before.daily], [0, 0, []], 'a range before its first day');
  const over = read('period=custom&date_from=2026-05-30&date_to=2026-06-02');
  assert.deepEqual(over.daily.map((d) => d.day), ['2026-06-01', '2026-06-02'], 'a range over its first day starts there');
  assert.deepEqual(read('period=7d'), report('overview', 'period=7d'), 'its recent days are the same site\'s');
  assert.throws(() => createSiteState({ since: '2026-02-30', pageDir: null }), /since must be a date/);
});
