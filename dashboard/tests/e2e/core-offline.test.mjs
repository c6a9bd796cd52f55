// Offline and site-down: banners, and the last good answers from the persistent cache.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, readKpis, waitForKpis, openSite } from './helpers/index.mjs';

const t = useDashboard({ seed: 9 });
const banner = (which) => t.page.locator(`#vlt-banner-${which}`);

// Loads 7d then 30d so both sit in the persistent cache; -> the KPIs of each.
async function warmCache() {
  await openSite(t, { vlt_period: '7d' });
  const week = await readKpis(t.page);
  await t.page.selectOption('#vlt-period-select', '30d');
  await t.page.waitForFunction((pv) => {
    const v = document.querySelector('#vlt-view-overview .vlt-kpi-value');
    return v && v.textContent !== pv;
  }, week.Pageviews);
  return { week, month: await readKpis(t.page) };
}

async function choose(period) {
  await t.page.selectOption('#vlt-period-select', period);
}

test('site down: banner with the host name, figures from the stored copy; the next good read clears it', async () => {
  const { week } = await warmCache();
  t.site.setFault('*', { drop: true });
  await choose('7d');
  await banner('site-down').waitFor();
  assert.equal(await t.page.locator('#vlt-banner-site-name').textContent(), '127.0.0.1');
  assert.equal(await banner('offline').isHidden(), true);
  await waitForKpis(t.page, week);

  t.site.clearFault('*');
  await choose('90d');
  await banner('site-down').waitFor({ state: 'hidden' });
});

test('site down with nothing stored: banner and the platform\'s error in the view', async () => {
  t.site.setFault('*', { drop: true });
  await openSite(t, { vlt_period: '90d' });
  await banner('site-down').waitFor();
  const text = await t.page.locator('#vlt-view-overview p.vlt-empty').textContent();
  assert.match(text, /^Could not load data \(.+\)\. Check your connection and try refreshing\.$/);
});

test('offline: banner at the event, stale figures, and it stays after a good read until online', async () => {
  const { week } = await warmCache();
  await t.context.setOffline(true);
  await banner('offline').waitFor();
  assert.equal(await t.page.locator('#vlt-banner-offline').textContent(), 'You are offline. Showing cached data.');
  await choose('7d');
  await waitForKpis(t.page, week);

  await t.context.setOffline(false);
  await banner('offline').waitFor({ state: 'hidden' });
});

test('a start while offline shows the banner at once and draws from the stored copy', async () => {
  const { month } = await warmCache();
  // Offline emulation would also block the page server, so the platform's flag is faked instead
  // and the site stops answering.
  t.site.setFault('*', { drop: true });
  await t.page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'onLine', { get: () => false }));
  await t.page.reload();
  await banner('offline').waitFor();
  await waitForKpis(t.page, month);
  assert.equal(await banner('site-down').isHidden(), true);
});
