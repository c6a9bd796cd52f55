// A failing or hostile site: a stalled read leaves the page usable and ends after 20 seconds,
// a huge answer is drawn only as far as the tables go, a 500 keeps the stored figures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, readKpis, waitForKpis, loadedRows, freezeClock } from './helpers/index.mjs';

const t = useDashboard({ seed: 23 });
const downBanner = () => t.page.locator('#vlt-banner-site-down:not([hidden])');
const STORED = { pageviews: 4321, sessions: 765, avg_time: 61, bounce_rate: 42.5, daily: [{ day: 'Nov 30', views: 4321 }] };
const STORED_KPIS = { Pageviews: '4.3K', Sessions: '765', 'Avg. Time': '1m 1s', 'Bounce Rate': '42.5%' };
const storedOverview = () => ({ [`vlt_dc_${t.site.apiUrl}overview?period=30d`]: { ts: 1, d: STORED } });
const manyPages = (n) => Array.from({ length: n }, (_, i) => ({ page: `/p/${i}`, views: n - i, sessions: 1, avg_time: 1 }));

test('a stalled site: the stored figures show at once, the sidebar and top bar take clicks; after 20 s the banner comes', async () => {
  await freezeClock(t.page);
  t.site.setFault('*', { stall: true });
  const asked = t.site.waitForRequest('overview');
  await openSite(t, storedOverview());
  await asked;
  // The stored figures are on screen at once, marked as such, while the read is still stalled.
  await waitForKpis(t.page, STORED_KPIS);
  await t.page.locator('#vlt-ov-as-of:not([hidden])').waitFor();
  assert.equal(await t.page.locator('#vlt-loading').isHidden(), true);
  await t.page.click('#vlt-switcher-btn');
  await t.page.locator('#vlt-site-menu:not([hidden])').waitFor();
  await t.page.click('#vlt-switcher-btn');
  await t.page.selectOption('#vlt-period-select', '30d');
  await t.page.clock.runFor(19999);
  assert.equal(await downBanner().count(), 0, 'not yet given up');
  await t.page.clock.runFor(1);
  await waitForKpis(t.page, STORED_KPIS);
  await downBanner().waitFor();
  assert.equal(await t.page.locator('#vlt-loading').isHidden(), true);
});

test('a stalled view does not hold the navigation: another view opens and Sign out works', async () => {
  t.site.setFault('overview', { stall: true });
  await openSite(t);
  await t.page.locator('#vlt-loading:not([hidden])').waitFor();
  await t.page.click('.vlt-nav-link[data-view="audience"]');
  await t.page.locator('#c-aud-os').waitFor({ state: 'attached' });
  await t.page.click('#vlt-signout');
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
});

test('a 100,000-row answer: the Overview shows its top 5 and the Pages view its 100', async () => {
  t.site.setData('pages', () => ({ pages: manyPages(100000), total: 100000 }));
  await openSite(t);
  await readKpis(t.page);
  const top = await loadedRows(t.page, '#vlt-ov-pages-body');
  assert.deepEqual(top.map((r) => r[1]), ['/p/0', '/p/1', '/p/2', '/p/3', '/p/4']);
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  const rows = t.page.locator('#vlt-view-pages tbody tr');
  await rows.first().waitFor();
  assert.equal(await rows.count(), 100);
  assert.equal(await t.page.locator('#vlt-view-pages tbody tr:last-child td:nth-child(2)').textContent(), '/p/99');
});

test('a 500 during an auto-refresh keeps the figures and shows the site-down banner', async () => {
  await freezeClock(t.page);
  await openSite(t);
  const before = await readKpis(t.page);
  await loadedRows(t.page, '#vlt-ov-pages-body');
  t.site.setFault('*', { status: 500 });
  const refreshed = t.site.waitForRequest('overview');
  await t.page.clock.runFor(30000);
  await refreshed;
  await downBanner().waitFor();
  assert.deepEqual(await readKpis(t.page), before);
  assert.equal(await t.page.locator('#vlt-view-overview p.vlt-empty').count(), 0, 'no error display');
  assert.notEqual((await loadedRows(t.page, '#vlt-ov-pages-body'))[0][0], 'Could not load.');

  t.site.clearFault('*');
  await t.page.clock.runFor(30000);
  await t.page.locator('#vlt-banner-site-down').waitFor({ state: 'hidden' });
});
