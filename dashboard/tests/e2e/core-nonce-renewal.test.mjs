// A page served by the site stays signed in past its nonce's lifetime: every answer of the site
// renews the nonce. The site's one-minute nonces run on a clock the test moves with the page's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDemoSite } from '../../../demo-site/index.mjs';
import {
  useDashboard, freezeClock, readKpis, waitUntil, visibleScreen, readStoredSites, seedStorage, siteRecord,
} from './helpers/index.mjs';

let siteNow = Date.parse('2026-12-01T09:00:00Z');
// Core's REST index hands out no nonce, so the header is the only way to a fresh one.
const t = useDashboard({ seed: 22, site: { nonceLifetimeMs: 60_000, indexNonce: false, now: () => siteNow } });

let other;
before(async () => { other = await startDemoSite({ seed: 23, today: '2026-12-01', label: 'Other Shop' }); });
after(() => other?.close());

const ownPeriod = (endpoint) => (r) => r.endpoint === endpoint && r.query.date_from === undefined;
const answered = (site) => site.requests.every((r) => r.status !== undefined);
const pageNonce = () => t.page.evaluate(() => window.VLT_CONFIG.nonce);

test('left open on the Overview for three minutes with one-minute nonces: still signed in, every read accepted', async () => {
  await freezeClock(t.page);
  await t.page.goto(t.site.appUrl);
  await readKpis(t.page);
  const handedOut = [t.site.nonce];
  for (let tick = 1; tick <= 6; tick++) {
    siteNow += 30_000;
    await t.page.clock.runFor(30_000);
    await waitUntil(async () => ['overview', 'pages', 'referrers'].every((e) => t.site.requestsTo(ownPeriod(e)).length === tick + 1)
      && answered(t.site) && (await pageNonce()) === t.site.nonce, { message: `the reads of refresh ${tick}` });
    handedOut.push(t.site.nonce);
  }

  assert.equal(await visibleScreen(t.page), 'dashboard');
  const api = t.site.requests.filter((r) => r.path.startsWith('/wp-json/'));
  assert.deepEqual(api.filter((r) => r.status !== 200).map((r) => `${r.path} ${r.status}`), [], 'every answer a success');
  assert.equal(t.site.requestsTo((r) => r.endpoint === 'index').length, 0, 'never fell back to the REST index');
  const signed = api.filter((r) => r.endpoint !== 'info');
  assert.ok(signed.length >= 21);
  assert.deepEqual(signed.filter((r) => !r.headers['x-wp-nonce']).map((r) => r.path), [], 'every read went with a nonce');
  // Each refresh goes with the nonce the answers of the one before handed on.
  assert.deepEqual(t.site.requestsTo(ownPeriod('overview')).map((r) => r.headers['x-wp-nonce']),
    [handedOut[0], ...handedOut.slice(0, 6)]);
  assert.equal(new Set(handedOut).size, 7, 'the site handed out a new nonce every half minute');
});

test('a nonce header from another origin is not taken', async () => {
  const forged = 'forged0000';
  // The other site hands a nonce out and lets the page read it.
  await t.page.route(`${other.url}/**`, async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(), 'x-wp-nonce': forged, 'access-control-expose-headers': 'X-WP-Nonce' } });
  });
  await seedStorage(t.page, t.site.url, { vlt_sites: [siteRecord(other, { id: 'other', label: 'Other Shop' })] });
  await t.page.goto(t.site.appUrl);
  await readKpis(t.page);
  const own = t.site.nonce;
  assert.equal(await t.page.evaluate((url) => fetch(url).then((r) => r.headers.get('X-WP-Nonce')), `${other.apiUrl}info`), forged,
    'the page can read the other site\'s header');

  await t.page.click('#vlt-switcher-btn');
  await t.page.click('.vlt-site-menu-item[data-id="other"]');
  await other.waitForRequest('referrers', { includePast: true }); // asked once the overview's answer was taken in
  await waitUntil(() => answered(other), { message: 'the other site answered' });
  assert.ok(other.requestsTo('overview').every((r) => r.headers.authorization && !r.headers['x-wp-nonce']));
  assert.equal(await pageNonce(), own);

  t.site.clearRequests();
  const back = t.site.waitForRequest('overview');
  await t.page.click('#vlt-switcher-btn');
  await t.page.click(`.vlt-site-menu-item:not([data-id="other"])`);
  assert.equal((await back).headers['x-wp-nonce'], own);
  await readKpis(t.page);
  await waitUntil(() => answered(t.site));
  assert.deepEqual(t.site.requests.filter((r) => r.status !== 200 || r.headers['x-wp-nonce'] === forged).map((r) => r.path), []);
  assert.equal(await visibleScreen(t.page), 'dashboard');
});

test('logged out on the server: the next read shows the welcome screen, the site stays stored', async () => {
  await t.page.goto(t.site.appUrl);
  await readKpis(t.page);
  t.site.logOut();
  await t.page.selectOption('#vlt-period-select', '7d');
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  assert.equal(await visibleScreen(t.page), 'welcome');
  assert.deepEqual(t.site.requestsTo((r) => r.endpoint === 'overview' && r.query.period === '7d').map((r) => r.status), [403, 403],
    'refused, and refused again after the nonce refresh');
  assert.equal((await readStoredSites(t.page)).length, 1);
});
