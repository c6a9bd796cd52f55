// Refused reads: back to the welcome screen with the sites kept; a stale nonce is refreshed once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openDashboard, siteRecord, readKpis, readStoredSites, visibleScreen } from './helpers/index.mjs';

const t = useDashboard({ seed: 10 });

test('a refused read shows the welcome screen and keeps the stored sites', async () => {
  const cases = [
    { name: '401 from the site', arrange: () => t.site.setFault('overview', { status: 401 }) },
    { name: 'stored password revoked', record: () => ({ ...siteRecord(t.site), credentials: Buffer.from('admin:revoked').toString('base64') }) },
    { name: '403 outside nonce mode', arrange: () => t.site.setFault('overview', { status: 403 }) },
  ];
  for (const c of cases) {
    t.site.reset();
    c.arrange?.();
    const record = c.record ? c.record() : siteRecord(t.site);
    await openDashboard(t.page, t.pageUrl, { sites: [record] });
    await t.page.locator('#vlt-login:not([hidden])').waitFor();
    await t.page.waitForFunction(() => document.getElementById('vlt-app').hidden);
    assert.equal(await visibleScreen(t.page), 'welcome', c.name);
    assert.deepEqual(await readStoredSites(t.page), [record], c.name);
    assert.equal(t.site.requestsTo('/wp-json/').filter((r) => r.path === '/wp-json/').length, 0, `${c.name}: no nonce refresh`);
  }
});

test('nonce mode: a 403 fetches a fresh nonce from /wp-json/ and repeats the read once with it', async () => {
  await t.page.goto(t.site.appUrl);
  await readKpis(t.page);
  const stale = t.site.nonce;
  const fresh = t.site.rotateNonce();

  const index = t.site.waitForRequest((r) => r.path === '/wp-json/');
  // The earlier KPI grid stays on screen meanwhile, so wait for the repeated read itself.
  const repeat = t.site.waitForRequest((r) => r.endpoint === 'overview' && r.query.period === '7d'
    && r.headers['x-wp-nonce'] === fresh);
  await t.page.selectOption('#vlt-period-select', '7d');
  await index;
  await repeat;
  const reads = t.site.requestsTo('overview').filter((r) => r.query.period === '7d');
  assert.deepEqual(reads.map((r) => r.headers['x-wp-nonce']), [stale, fresh]);
  assert.equal(await visibleScreen(t.page), 'dashboard');
});

test('nonce mode: when the repeat is refused too, the welcome screen shows', async () => {
  await t.page.goto(t.site.appUrl);
  await readKpis(t.page);
  t.site.setFault('overview', { status: 403 });
  await t.page.selectOption('#vlt-period-select', '90d');
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  assert.equal(t.site.requestsTo('overview').filter((r) => r.query.period === '90d').length, 2);
  assert.equal(t.site.requestsTo((r) => r.path === '/wp-json/').length, 1);
  assert.equal((await readStoredSites(t.page)).length, 1);
});
