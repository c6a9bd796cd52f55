// Audience, Behavior, WooCommerce and Install against the stand-in site.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, sentParams, chartOf, cellTexts } from './helpers/index.mjs';

const t = useDashboard({ seed: 5 });

test('Audience: one doughnut with slices, empty charts for absent lists, time zones as bars', async () => {
  const zones = Array.from({ length: 14 }, (_, i) => ({ label: `Zone/${i}`, count: 40 - i }));
  t.site.setData('audience', { by_os: [{ label: 'Linux', count: 7 }, { label: 'Windows', count: 3 }], by_timezone: zones });
  const view = await openView(t, 'audience');
  await view.locator('#c-aud-tz').waitFor();
  await t.page.waitForFunction(() => window.Chart.getChart('c-aud-tz'));
  assert.deepEqual(await view.locator('.vlt-chart-card h3').allTextContents(),
    ['Operating System', 'Browser', 'Viewport', 'Language', 'Timezone']);
  const os = await chartOf(t.page, 'c-aud-os');
  assert.deepEqual([os.type, os.labels, os.values], ['doughnut', ['Linux', 'Windows'], [7, 3]]);
  for (const id of ['c-aud-br', 'c-aud-vp', 'c-aud-lang']) assert.deepEqual((await chartOf(t.page, id)).labels, [], id);
  const tz = await chartOf(t.page, 'c-aud-tz');
  assert.deepEqual([tz.label, tz.indexAxis, tz.labels.length], ['Sessions', 'y', 14]);
  const colours = await t.page.evaluate(() => window.Chart.getChart('c-aud-tz').data.datasets[0].backgroundColor);
  assert.equal(colours.length, 12, 'colours repeat from the start beyond twelve');
  assert.deepEqual(sentParams(t.site, 'audience'), [[['period', '30d']]]);
});

test('Behavior: tables, No data yet for absent exit pages, histogram and depth', async () => {
  t.site.setData('behavior', {
    time_histogram: [{ bucket: '0-10s', count: 5 }, { bucket: '10-30s', count: 9 }],
    session_depth: [{ bucket: '1', count: 11 }, { bucket: '2-3', count: 4 }],
    entry_pages: [{ page: '/<script>', count: 2500 }],
  });
  const view = await openView(t, 'behavior');
  await t.page.waitForFunction(() => window.Chart.getChart('c-beh-depth'));
  const tables = view.locator('.vlt-table-card');
  assert.deepEqual(await cellTexts(tables.nth(0)), [['1', '/<script>', '2.5K']]);
  assert.deepEqual(await cellTexts(tables.nth(1)), [['No data yet.']]);
  const time = await chartOf(t.page, 'c-beh-time');
  assert.deepEqual([time.type, time.indexAxis, time.labels, time.values, time.label], ['bar', 'x', ['0-10s', '10-30s'], [5, 9], 'Sessions']);
  assert.deepEqual((await chartOf(t.page, 'c-beh-depth')).values, [11, 4]);
});

test('Behavior: a missing required list is reported as a failed rendering', async () => {
  t.site.setData('behavior', { time_histogram: [], entry_pages: [] });
  const view = await openView(t, 'behavior');
  await view.locator('.vlt-empty', { hasText: /^Could not load data \(.*session_depth.*\)\. Check your connection/ }).waitFor();
  assert.equal(await view.locator('table').count(), 0);
});

test('WooCommerce: KPIs, conversions against the stage before, revenue bars, product tables', async () => {
  t.site.setData('woocommerce', {
    woocommerce_active: true,
    funnel: { views: 200, cart: 30, orders: 6 },
    revenue_total: 1234.5,
    revenue_by_day: [{ day: '2026-11-01', revenue: '10.50' }, { day: '2026-11-02', revenue: 4 }],
    top_products_viewed: [{ product_name: 'M'.repeat(50), views: 1500 }],
    top_products_cart: [],
  });
  const view = await openView(t, 'woocommerce');
  await t.page.waitForFunction(() => window.Chart.getChart('c-wc-revenue'));
  assert.deepEqual(await view.locator('.vlt-kpi-value').allTextContents(), ['200', '30', '6', '$1,234.50']);
  assert.deepEqual(await cellTexts(view.locator('.vlt-table-card').nth(0)),
    [['Product Views', '200', '—'], ['Add to Cart', '30', '15.0%'], ['Orders', '6', '20.0%']]);
  assert.deepEqual(await cellTexts(view.locator('.vlt-table-card').nth(2)), [['1', `${'M'.repeat(39)}…`, '1.5K']]);
  assert.deepEqual(await cellTexts(view.locator('.vlt-table-card').nth(3)), [['No data.']]);
  const rev = await chartOf(t.page, 'c-wc-revenue');
  assert.deepEqual([rev.values, rev.label, rev.indexAxis], [[10.5, 4], 'Revenue ($)', 'x']);
});

test('WooCommerce: an inactive shop shows only the notice', async () => {
  t.site.setData('woocommerce', { woocommerce_active: false, funnel: { views: 9 } });
  const view = await openView(t, 'woocommerce');
  await view.getByText('WooCommerce is not active on this site.').waitFor();
  assert.equal(await view.locator('.vlt-kpi-grid, table, canvas').count(), 0);

});

test('WooCommerce: funnel absent, revenue as text and no orders', async () => {
  t.site.setData('woocommerce', { woocommerce_active: true, revenue_total: '1234.5' });
  const view = await openView(t, 'woocommerce');
  await view.getByText('No order data in the selected period.').waitFor();
  assert.deepEqual(await view.locator('.vlt-kpi-value').allTextContents(), ['0', '0', '0', '$0.00']);
  assert.equal(await view.locator('#c-wc-revenue').count(), 0);
  assert.deepEqual(await cellTexts(view.locator('.vlt-table-card').nth(0)),
    [['Product Views', '0', '—'], ['Add to Cart', '0', '0.0%'], ['Orders', '0', '0.0%']]);
});

test('Install: renders with no site reachable and keeps the command block intact', async () => {
  t.site.setFault('*', { drop: true });
  const view = await openView(t, 'install');
  const code = view.locator('pre.vlt-install-code');
  await code.waitFor();
  const lines = (await code.textContent()).split('\n');
  assert.equal(lines.length, 8);
  assert.equal(lines[2], '');
  assert.match(lines[1], /^ {4}\| sudo gpg /);
  assert.equal(lines[7], 'sudo apt update && sudo apt install veltrano');
  assert.match(await view.locator('a', { hasText: 'ARM64' }).getAttribute('href'), /^https:\/\/.+\/dist\/veltrano-linux-arm64\.deb$/);
  assert.equal(await t.page.locator('#vlt-loading').isHidden(), true);
});
