// Pages, Referrers and Campaigns against the stand-in site: bars, tables, requests, sorting and filters.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, sentParams, chartOf, cellTexts } from './helpers/index.mjs';

const t = useDashboard({ seed: 3 });

const LONG = `/${'a'.repeat(59)}`;

test('Pages: rows, chart of the first ten, sort links, filters with Clear', async () => {
  t.site.setData('filter-options', { pages: [{ value: '/a', label: 'Page A' }, '/b'], browsers: ['Firefox'], os: [] });
  t.site.setData('pages', { pages: [
    { page: LONG, views: 1500, avg_time: 125 },
    ...Array.from({ length: 11 }, (_, i) => ({ page: `/p${i}`, views: 100 - i, avg_time: 0 })),
  ] });
  const view = await openView(t, 'pages', { storage: { vlt_period: '7d' } });
  await view.locator('#c-pages-bar').waitFor();

  assert.equal(await view.locator('#vlt-f-os').count(), 0, 'an empty choice list leaves its select out');
  assert.deepEqual(await view.locator('#vlt-f-path option').allTextContents(), ['All Pages', 'Page A', '/b']);
  const rows = await cellTexts(view.locator('table.vlt-table'));
  assert.deepEqual(rows[0], ['1', LONG, '1.5K', '2m 5s']);
  assert.deepEqual(rows[1], ['2', '/p0', '100', '—']);
  assert.deepEqual(await view.locator('table.vlt-table thead th').allTextContents(), ['#', 'Page', 'Views ↓', 'Avg Time']);

  const chart = await chartOf(t.page, 'c-pages-bar');
  assert.equal(chart.labels.length, 10);
  assert.equal(chart.labels[0], `${LONG.slice(0, 39)}…`);
  assert.deepEqual([chart.label, chart.indexAxis], ['Views', 'y']);
  assert.deepEqual(sentParams(t.site, 'pages').at(-1),
    [['period', '7d'], ['limit', '100'], ['sort', 'views'], ['sort_dir', 'desc']]);

  // The current descending column turns ascending.
  let next = t.site.waitForRequest('pages');
  await view.locator('.vlt-sort-link[data-field="views"]').click();
  assert.deepEqual((await next).params.slice(2), [['sort', 'views'], ['sort_dir', 'asc']]);
  await view.locator('.vlt-sort-link', { hasText: 'Views ↑' }).waitFor();

  // Filter with "All" everywhere sends no filter and shows no Clear.
  await view.locator('#vlt-f-sort').selectOption('avg_time');
  next = t.site.waitForRequest('pages');
  await view.locator('#vlt-pages-filter-btn').click();
  assert.deepEqual((await next).params, [['period', '7d'], ['limit', '100'], ['sort', 'avg_time'], ['sort_dir', 'desc']]);
  assert.equal(await view.locator('#vlt-pages-clear-btn').count(), 0);

  await view.locator('#vlt-f-path').selectOption('/a');
  await view.locator('#vlt-f-browser').selectOption('Firefox');
  next = t.site.waitForRequest('pages');
  await view.locator('#vlt-pages-filter-btn').click();
  assert.deepEqual((await next).params, [['period', '7d'], ['limit', '100'], ['sort', 'avg_time'], ['sort_dir', 'desc'],
    ['path', '/a'], ['browser', 'Firefox']]);
  await view.locator('#vlt-pages-clear-btn').waitFor();

  // Clear renders the view anew (a new bar); the answers come from the in-memory cache.
  const oldBar = await view.locator('.vlt-filter-bar').elementHandle();
  await view.locator('#vlt-pages-clear-btn').click();
  await t.page.waitForFunction((bar) => !bar.isConnected, oldBar);
  await view.locator('#vlt-pages-clear-btn').waitFor({ state: 'detached' });
  assert.equal(await view.locator('#vlt-f-path').inputValue(), '');
});

test('Referrers: shares of the listed rows, direct visits, empty landing page', async () => {
  t.site.setData('filter-options', {});
  t.site.setData('referrers', { referrers: [
    { domain: 'news.test', top_page: '/launch', pageviews: 30 },
    { domain: '', top_page: '', pageviews: 10 },
    { domain: '<b>x</b>', top_page: '/z', pageviews: 0 },
  ] });
  const view = await openView(t, 'referrers');
  await view.locator('#c-ref-bar').waitFor();
  assert.equal(await view.locator('.vlt-filter-bar select').count(), 0, 'no pages: only the Filter button');
  assert.deepEqual(await cellTexts(view.locator('table.vlt-table')), [
    ['1', 'news.test', '/launch', '30', '75.0%'],
    ['2', '(direct)', '—', '10', '25.0%'],
    ['3', '<b>x</b>', '/z', '0', '0.0%'],
  ]);
  assert.equal(await view.locator('.vlt-bar-fill').first().getAttribute('style'), 'width:75.0%');
  assert.deepEqual((await chartOf(t.page, 'c-ref-bar')).labels, ['news.test', '(direct)', '<b>x</b>']);
  assert.deepEqual(sentParams(t.site, 'referrers').at(-1), [['period', '30d'], ['limit', '100']]);
});

test('Campaigns: medium choices from the first answer, all-zero shares, empty result', async () => {
  let calls = 0;
  t.site.setData('campaigns', () => {
    calls += 1;
    if (calls > 1) return { campaigns: [] };
    return { campaigns: [
      { campaign: '', source: '', medium: 'email', sessions: 0, pageviews: 4 },
      { campaign: 'spring', source: 'news', medium: 'cpc', sessions: 0, pageviews: 2 },
      { campaign: 'fall', source: 'x', medium: 'email', sessions: 0, pageviews: 1 },
    ] };
  });
  const view = await openView(t, 'campaigns');
  await view.locator('#c-camp-bar').waitFor();
  assert.deepEqual(await view.locator('#vlt-f-medium option').allTextContents(), ['All Mediums', 'email', 'cpc']);
  const rows = await cellTexts(view.locator('table.vlt-table'));
  assert.deepEqual(rows[0], ['1', '—', '—', 'email', '0', '4', '0%']);
  assert.deepEqual((await chartOf(t.page, 'c-camp-bar')).labels, ['?', 'spring', 'fall']);

  await view.locator('#vlt-f-medium').selectOption('cpc');
  const next = t.site.waitForRequest('campaigns');
  await view.locator('#vlt-camp-filter-btn').click();
  assert.deepEqual((await next).params, [['period', '30d'], ['limit', '100'], ['medium', 'cpc']]);
  const empty = view.locator('#vlt-camp-results .vlt-empty');
  await empty.waitFor();
  assert.equal(await empty.innerHTML(), 'No campaign data for this period.<br>Add <code>utm_source</code>, '
    + '<code>utm_medium</code>, and <code>utm_campaign</code> to your links.');
  assert.deepEqual(await view.locator('#vlt-f-medium option').allTextContents(), ['All Mediums', 'email', 'cpc'],
    'the choices stay those of the first answer');
  await view.locator('#vlt-camp-clear-btn').waitFor();
});

test('a failing reload replaces the whole view with the error text', async () => {
  t.site.setData('filter-options', { pages: ['/landing'] });
  const view = await openView(t, 'referrers');
  await view.locator('#vlt-ref-filter-btn').waitFor();
  t.site.setFault('referrers', { status: 500 });
  await view.locator('#vlt-f-ref-page').selectOption('/landing');
  await view.locator('#vlt-ref-filter-btn').click();
  await view.locator('.vlt-empty', { hasText: 'Could not load data (HTTP 500). Check your connection and try refreshing.' }).waitFor();
  assert.equal(await view.locator('.vlt-filter-bar').count(), 0);
});

test('an auto-refresh tick reads the list again and rebuilds the bar with the defaults', async () => {
  t.site.setData('filter-options', { pages: ['/a'], browsers: [], os: [] });
  await t.page.clock.install();
  const view = await openView(t, 'pages');
  await view.locator('#c-pages-bar, #vlt-pages-results .vlt-empty').first().waitFor();
  await view.locator('#vlt-f-path').selectOption('/a');
  const before = t.site.requestsTo('pages').length;
  const reread = t.site.waitForRequest((r) => r.endpoint === 'pages' && r.query.limit === '100');
  await t.page.clock.runFor(60000);
  assert.deepEqual((await reread).params.map(([k]) => k), ['period', 'limit', 'sort', 'sort_dir']);
  assert.ok(t.site.requestsTo('pages').length > before);
  await t.page.waitForFunction(() => document.getElementById('vlt-f-path')?.value === '');
});

const keys = (req) => Object.fromEntries(req.params.filter(([k]) => !['period', 'limit', 'sort', 'sort_dir'].includes(k)));

test('Pages: applied filters stay through the auto-refresh and a period change; an option gone, Clear and leaving the view reset them', async () => {
  t.site.setData('filter-options', { pages: ['/a', '/b'], browsers: ['Firefox', 'Chrome'], os: ['Linux'] });
  await t.page.clock.install();
  const view = await openView(t, 'pages');
  await view.locator('#vlt-pages-filter-btn').waitFor();
  await view.locator('#vlt-f-path').selectOption('/b');
  await view.locator('#vlt-f-browser').selectOption('Chrome');
  let next = t.site.waitForRequest('pages');
  await view.locator('#vlt-pages-filter-btn').click();
  assert.deepEqual(keys(await next), { path: '/b', browser: 'Chrome' });

  next = t.site.waitForRequest('pages');
  await t.page.clock.runFor(60000);
  assert.deepEqual(keys(await next), { path: '/b', browser: 'Chrome' }, 'the tick reads with the filters');
  await t.page.waitForFunction(() => document.getElementById('vlt-f-browser')?.value === 'Chrome' && document.getElementById('vlt-f-path')?.value === '/b');
  await view.locator('#vlt-pages-clear-btn').waitFor();

  next = t.site.waitForRequest('pages');
  await t.page.selectOption('#vlt-period-select', '30d');
  const afterPeriod = await next;
  assert.equal(afterPeriod.query.period, '30d');
  assert.deepEqual(keys(afterPeriod), { path: '/b', browser: 'Chrome' }, 'a period change keeps them');

  // The new options no longer offer Chrome: that filter falls back to "All Browsers", the page stays.
  t.site.setData('filter-options', { pages: ['/a', '/b'], browsers: ['Firefox'], os: ['Linux'] });
  const fallback = t.site.waitForRequest((r) => r.endpoint === 'pages' && !r.query.browser);
  await t.page.clock.runFor(60000);
  assert.deepEqual(keys(await fallback), { path: '/b' });
  await t.page.waitForFunction(() => document.getElementById('vlt-f-browser')?.value === '' && document.getElementById('vlt-f-path')?.value === '/b');

  await view.locator('#vlt-pages-clear-btn').click();
  await view.locator('#vlt-pages-clear-btn').waitFor({ state: 'detached' });
  next = t.site.waitForRequest('pages');
  await t.page.clock.runFor(60000);
  assert.deepEqual(keys(await next), {}, 'after Clear the tick reads unfiltered');

  await view.locator('#vlt-f-os').selectOption('Linux');
  await view.locator('#vlt-pages-filter-btn').click();
  await view.locator('#vlt-pages-clear-btn').waitFor();
  await t.page.click('[data-view="overview"]');
  await t.page.locator('#vlt-view-pages').waitFor({ state: 'hidden' });
  await t.page.click('[data-view="pages"]');
  await view.locator('#vlt-pages-filter-btn').waitFor();
  assert.equal(await view.locator('#vlt-f-os').inputValue(), '', 'a view entered again starts without them');
  assert.equal(await view.locator('#vlt-pages-clear-btn').count(), 0);
  next = t.site.waitForRequest('pages');
  await t.page.clock.runFor(60000);
  assert.deepEqual(keys(await next), {});
});

test('Referrers and Campaigns: an applied filter stays through the auto-refresh tick', async () => {
  t.site.setData('filter-options', { pages: ['/a', '/landing'], browsers: [], os: [] });
  t.site.setData('campaigns', ({ query }) => ({ campaigns: [
    { campaign: 'spring', source: 'news', medium: 'email', sessions: 5, pageviews: 9 },
    { campaign: 'ads', source: 'g', medium: 'cpc', sessions: 3, pageviews: 4 },
  ].filter((c) => !query.medium || c.medium === query.medium) }));
  const cases = [
    { view: 'referrers', endpoint: 'referrers', select: '#vlt-f-ref-page', value: '/landing', button: '#vlt-ref-filter-btn', key: 'ref_page' },
    { view: 'campaigns', endpoint: 'campaigns', select: '#vlt-f-medium', value: 'cpc', button: '#vlt-camp-filter-btn', key: 'medium' },
  ];
  await t.page.clock.install();
  for (const c of cases) {
    const view = await openView(t, c.view);
    await view.locator(c.button).waitFor();
    await view.locator(c.select).selectOption(c.value);
    let next = t.site.waitForRequest(c.endpoint);
    await view.locator(c.button).click();
    assert.equal((await next).query[c.key], c.value, c.view);
    next = t.site.waitForRequest(c.endpoint);
    await t.page.clock.runFor(60000);
    assert.equal((await next).query[c.key], c.value, `${c.view}: the tick keeps the filter`);
    await t.page.waitForFunction(([sel, value]) => document.querySelector(sel)?.value === value, [c.select, c.value]);
  }
});

// The referrers' figure is the plugin's `pageviews`; a column named "Visits" read as sessions.
test('Referrers\' figures are named Pageviews: the Overview\'s table, the view\'s table and its chart', async () => {
  t.site.setData('referrers', { referrers: [{ domain: 'news.test', top_page: '/launch', pageviews: 30 }] });
  const headOf = (table) => table.locator('thead th').allTextContents();
  await openView(t, 'overview');
  const overviewTable = t.page.locator('table:has(#vlt-ov-ref-body)');
  await t.page.locator('#vlt-ov-ref-body tr td', { hasText: 'news.test' }).waitFor();
  assert.deepEqual(await headOf(overviewTable), ['#', 'Domain', 'Pageviews']);

  await t.page.click('.vlt-nav-link[data-view="referrers"]');
  const view = t.page.locator('#vlt-view-referrers');
  await view.locator('#c-ref-bar').waitFor();
  await t.page.waitForFunction(() => window.Chart.getChart('c-ref-bar'));
  assert.deepEqual(await headOf(view.locator('table.vlt-table')), ['#', 'Referring Domain', 'Top Landing Page', 'Pageviews', 'Share']);
  assert.equal((await chartOf(t.page, 'c-ref-bar')).label, 'Pageviews');
});
