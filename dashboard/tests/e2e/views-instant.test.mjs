// Stored figures in the views drawn from one read: an earlier visit's answer is drawn at once,
// marked with its time, and replaced by the site's answer, mark and all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, visibleScreen } from './helpers/index.mjs';

const t = useDashboard({ seed: 11, shop: true, context: { timezoneId: 'UTC' } });

const STORED_AT = Date.parse('2026-12-01T08:15:00Z');
const NOW = new Date('2026-12-01T09:00:00Z');

// Per view: the requests it draws from (the first is held back), a payload naming a word, and
// where that word shows once drawn.
const CASES = [
  {
    view: 'audience', query: 'period=30d',
    answer: (w) => ({ by_os: [{ label: w, count: 3 }], by_browser: [], by_viewport: [], by_language: [], by_timezone: [] }),
    chart: 'c-aud-os',
  },
  {
    view: 'behavior', query: 'period=30d',
    answer: (w) => ({ entry_pages: [{ page: `/${w}`, count: 4 }], exit_pages: [], time_histogram: [], session_depth: [] }),
  },
  {
    view: 'pages', query: 'period=30d&limit=100&sort=views&sort_dir=desc', options: true,
    answer: (w) => ({ pages: [{ page: `/${w}`, views: 9, avg_time: 12 }] }),
  },
  {
    view: 'referrers', query: 'period=30d&limit=100', options: true,
    answer: (w) => ({ referrers: [{ domain: `${w}.example`, top_page: '/', pageviews: 7 }] }),
  },
  {
    view: 'campaigns', query: 'period=30d&limit=100',
    answer: (w) => ({ campaigns: [{ campaign: w, source: 'news', medium: 'email', sessions: 5, pageviews: 8 }] }),
  },
  {
    view: 'woocommerce', query: 'period=30d',
    answer: (w) => ({ woocommerce_active: true, funnel: {}, revenue_by_day: [], top_products_viewed: [{ product_name: w, views: 2 }] }),
  },
  {
    view: 'clicks', query: 'period=30d',
    answer: (w) => ({ clicks: [{ href_protocol: 'https', href_value: `${w}.example/x`, element_tag: 'a', element_text: 'Go', count: 6 }] }),
  },
];

function storedCopies({ view, query, answer, options }) {
  const base = `vlt_dc_${t.site.url}/wp-json/vlt/v1/`;
  const copies = { vlt_compare: '0', [`${base}${view}?${query}`]: { ts: STORED_AT, d: answer('storedword') } };
  if (options) copies[`${base}filter-options?period=30d`] = { ts: STORED_AT, d: { pages: ['/a'], browsers: [], os: [] } };
  return copies;
}

function holdBack(endpoint, payload) {
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute(endpoint, async () => {
    await gate;
    return payload;
  });
  return release;
}

// What a view shows: its text, or a chart's labels for a view of charts only.
const textOf = (view, chart) => t.page.evaluate(([v, ch]) => String(ch
  ? window.Chart.getChart(ch)?.data.labels.join(',') : document.querySelector(`#vlt-view-${v}`).textContent), [view, chart]);
const showing = (view, word, chart) => t.page.waitForFunction(([v, ch, w]) => String(ch
  ? window.Chart.getChart(ch)?.data.labels.join(',') : document.querySelector(`#vlt-view-${v}`).textContent).includes(w),
[view, chart, word]);

for (const c of CASES) {
  test(`${c.view}: stored figures at once with their time, the site's after, mark gone`, async () => {
    await t.page.clock.install({ time: NOW });
    const release = holdBack(c.view, c.answer('freshword'));
    const asked = t.site.waitForRequest(c.view);
    const container = await openView(t, c.view, { storage: storedCopies(c) });
    const mark = container.locator(':scope > .vlt-as-of');
    await showing(c.view, 'storedword', c.chart);
    assert.equal(await mark.textContent(), 'as of 08:15');
    await asked; // the read went out although stored figures were there

    release();
    await showing(c.view, 'freshword', c.chart);
    await mark.waitFor({ state: 'detached' });
    assert.equal((await textOf(c.view, c.chart)).includes('storedword'), false);
  });
}

test('a filter chosen in the stored bar, before the site answers, stays chosen in the site\'s bar', async () => {
  await t.page.clock.install({ time: NOW });
  const c = CASES.find((x) => x.view === 'pages');
  t.site.setData('filter-options', { pages: ['/a', '/b'], browsers: ['Firefox'], os: [] });
  const release = holdBack('pages', c.answer('freshword'));
  await openView(t, 'pages', { storage: storedCopies(c) });
  await showing('pages', 'storedword');
  await t.page.selectOption('#vlt-f-path', '/a');
  await t.page.selectOption('#vlt-f-sort', 'avg_time');
  release();
  await showing('pages', 'freshword');
  assert.deepEqual(
    await t.page.evaluate(() => ['vlt-f-path', 'vlt-f-browser', 'vlt-f-sort'].map((id) => document.getElementById(id).value)),
    ['/a', '', 'avg_time'],
  );
});

test('a stored copy that cannot be drawn is left for the site to replace', async () => {
  await t.page.clock.install({ time: NOW });
  const c = CASES.find((x) => x.view === 'clicks');
  const release = holdBack('clicks', c.answer('freshword'));
  const storage = { ...storedCopies(c), [`vlt_dc_${t.site.url}/wp-json/vlt/v1/clicks?period=30d`]: { ts: STORED_AT, d: { clicks: 'broken' } } };
  const asked = t.site.waitForRequest('clicks');
  const container = await openView(t, 'clicks', { storage });
  await asked;
  assert.equal(await container.locator('.vlt-as-of').count(), 0);
  release();
  await showing('clicks', 'freshword');
});

test('refused credentials still lead to the welcome screen over stored figures', async () => {
  const c = CASES.find((x) => x.view === 'behavior');
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute('behavior', async (req, res) => {
    await gate;
    res.writeHead(401, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ code: 'rest_forbidden' }));
  });
  await openView(t, 'behavior', { storage: storedCopies(c) });
  await showing('behavior', 'storedword');
  release();
  await t.page.waitForFunction(() => !document.getElementById('vlt-login').hidden);
  assert.equal(await visibleScreen(t.page), 'welcome');
});

test('a late answer for a period no longer chosen is dropped', async () => {
  const c = CASES.find((x) => x.view === 'campaigns');
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute('campaigns', async (req, res, { query }) => {
    if (query.get('period') === '30d') await gate;
    return c.answer(query.get('period') === '30d' ? 'lateword' : 'freshword');
  });
  const late = t.page.waitForResponse((r) => r.url().includes('/campaigns?period=30d'));
  await openView(t, 'campaigns', { storage: storedCopies(c) });
  await showing('campaigns', 'storedword');
  await t.page.selectOption('#vlt-period-select', '7d');
  await showing('campaigns', 'freshword');
  release();
  await late;
  await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  const text = await textOf('campaigns');
  assert.ok(text.includes('freshword') && !text.includes('lateword'));
  assert.equal(await t.page.locator('#vlt-view-campaigns .vlt-as-of').count(), 0);
});

test('a refresh keeps the figures on screen, unmarked, until the site answers', async () => {
  await t.page.clock.install({ time: NOW });
  const c = CASES.find((x) => x.view === 'pages');
  t.site.setData('pages', c.answer('firstword'));
  const container = await openView(t, 'pages');
  await showing('pages', 'firstword');
  const release = holdBack('pages', c.answer('freshword'));
  const asked = t.site.waitForRequest('pages');
  await t.page.clock.runFor(60000);
  await asked;
  // The copy this very visit stored is not drawn again as an earlier visit's.
  assert.equal(await container.locator('.vlt-as-of').count(), 0);
  assert.ok((await textOf('pages')).includes('firstword'));
  release();
  await showing('pages', 'freshword');
});
