// The plugin version check in a browser: badge, stored version, cache reset and one reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useReleaseHarness, seedSite, countNavigations } from './helpers/index.mjs';

const INFO = '/wp-json/vlt/v1/info';
const rig = useReleaseHarness({ site: { version: '2.4.26' } });

const storedVersion = (page) => page.evaluate(() => localStorage.getItem('vlt_pv_s1'));

test('first check stores the version without reloading; a plugin update clears every cache and reloads once', async () => {
  await seedSite(rig.context, rig.site.base);
  const page = await rig.context.newPage();
  const navigations = countNavigations(page);
  await page.goto(rig.pageServer.base + '/index.html');
  await page.locator('#vlt-plugin-version', { hasText: 'v2.4.26' }).waitFor();
  await page.waitForLoadState('networkidle');
  assert.equal(await storedVersion(page), '2.4.26');
  assert.equal(navigations.length, 1, 'the first check does not reload');

  await page.evaluate(async () => {
    const cache = await caches.open('vlt-leftover');
    await cache.put('/leftover', new Response('old'));
  });
  rig.site.info.version = '2.4.27';
  await page.reload(); // the user comes back after the plugin was updated
  while (navigations.length < 3) await page.waitForEvent('framenavigated');
  await page.locator('#vlt-plugin-version', { hasText: 'v2.4.27' }).waitFor();
  await page.waitForLoadState('networkidle');
  assert.equal(navigations.length, 3, 'one reload of our own after the user\'s');
  assert.equal(rig.site.hits(INFO), 3);
  assert.equal(await storedVersion(page), '2.4.27');
  assert.ok(!(await page.evaluate(() => caches.keys())).includes('vlt-leftover'), 'old caches are gone');
});

test('no active site: no info request', async () => {
  const page = await rig.context.newPage();
  await page.goto(rig.pageServer.base + '/index.html');
  await page.locator('#vlt-login').waitFor();
  await page.waitForLoadState('networkidle');
  assert.equal(rig.site.hits(INFO), 0);
});

test('a failed check changes nothing', async () => {
  const cases = [
    ['server error', (s) => s.respond(500, JSON.stringify({ ok: true, data: { version: '9.9.9' } }))],
    ['not JSON', (s) => s.respond(200, '<html>maintenance</html>', 'text/html')],
    ['no data member', (s) => s.respond(200, JSON.stringify({ ok: true }))],
    ['no version', (s) => s.respond(200, JSON.stringify({ ok: true, data: { channel: 'beta' } }))],
  ];
  await seedSite(rig.context, rig.site.base);
  for (const [name, answer] of cases) {
    rig.site.routes.set(INFO, answer(rig.site));
    const page = await rig.context.newPage();
    const navigations = countNavigations(page);
    const seen = page.waitForResponse((r) => r.url() === rig.site.base + INFO);
    await page.goto(rig.pageServer.base + '/index.html');
    await seen;
    await page.waitForLoadState('networkidle');
    assert.equal(await page.locator('#vlt-plugin-version').textContent(), '', `${name}: badge untouched`);
    assert.equal(await storedVersion(page), null, `${name}: nothing stored`);
    assert.equal(navigations.length, 1, `${name}: no reload`);
    await page.close();
  }
});
