// Auto-refresh on a fake clock: 30 seconds on the Overview, 60 elsewhere, and none while offline.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, readKpis, waitUntil, freezeClock, openSite } from './helpers/index.mjs';

const t = useDashboard({ seed: 15 });
// The Overview's own reads; its comparison with the previous period asks for a dated range besides.
const ownPeriod = (endpoint) => (r) => r.endpoint === endpoint && r.query.date_from === undefined;
const count = (endpoint) => t.site.requestsTo(ownPeriod(endpoint)).length;

async function open() {
  await freezeClock(t.page);
  await openSite(t);
  await readKpis(t.page);
  await t.site.waitForRequest((r) => r.endpoint === 'overview' && r.query.date_from !== undefined, { includePast: true });
}

test('the Overview reads again every 30 seconds, with the in-memory cache emptied', async () => {
  await open();
  assert.equal(count('overview'), 1);
  await t.page.clock.runFor(29999);
  assert.equal(count('overview'), 1);
  const next = t.site.waitForRequest(ownPeriod('overview'));
  await t.page.clock.runFor(1);
  await next;
  await waitUntil(() => count('pages') === 2 && count('referrers') === 2, { message: 'tables read again' });
});

test('another view refreshes every 60 seconds', async () => {
  await open();
  const first = t.site.waitForRequest('audience');
  // Dated reads are left out: the alerts' daily traffic check reads the Overview's series a minute in.
  const overviewReads = count('overview');
  await t.page.click('.vlt-nav-link[data-view="audience"]');
  await first;
  await t.page.clock.runFor(59999);
  assert.equal(count('audience'), 1);
  const second = t.site.waitForRequest('audience');
  await t.page.clock.runFor(1);
  await second;
  assert.equal(count('overview'), overviewReads, 'only the current view is read');
});

test('no tick reads while the platform is offline', async () => {
  await open();
  await t.context.setOffline(true);
  await t.page.locator('#vlt-banner-offline:not([hidden])').waitFor();
  await t.page.clock.runFor(95000);
  assert.equal(count('overview'), 1);
});
