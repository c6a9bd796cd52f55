// The offline worker in Chromium: installation, update reload, offline page, plugin answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { useReleaseHarness, seedSite, countNavigations } from './helpers/index.mjs';

// The root worker's cache is named after the release in package.json.
const RELEASE = JSON.parse(readFileSync(new URL('../../../package.json', import.meta.url), 'utf8')).version;
const CACHE = `vlt-${RELEASE.replaceAll('.', '-')}`;
const SHELL = ['index.html', 'config.js', 'app.js', 'app.css', 'manifest.json', 'chart.min.js', 'sw-init.js'];

const rig = useReleaseHarness({ archive: ['2.4.21'] });

async function openControlled(page, path = '/index.html') {
  await page.goto(rig.pageServer.base + path);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

const cachedPaths = (page) => page.evaluate(async (name) => {
  const cache = await caches.open(name);
  return (await cache.keys()).map((r) => r.url);
}, CACHE);

test('first visit installs without reloading; a new worker release reloads the page once', async () => {
  const page = await rig.context.newPage();
  const navigations = countNavigations(page);
  await page.addInitScript(() => {
    window.__swMessages = [];
    navigator.serviceWorker.addEventListener('message', (e) => window.__swMessages.push(e.data));
  });
  await openControlled(page);
  await page.waitForFunction(() => window.__swMessages.some((m) => m && m.type === 'SW_ACTIVATED'));
  await page.waitForLoadState('networkidle');
  assert.deepEqual(navigations, ['/index.html'], 'the first installation does not reload');
  const stored = (await cachedPaths(page)).map((u) => new URL(u).pathname.slice(1)).sort();
  assert.deepEqual(stored, [...SHELL].sort(), 'installation caches the shell assets');

  // A changed worker file is a new release.
  const original = await (await fetch(rig.pageServer.base + '/sw.js')).text();
  rig.pageServer.routes.set('/sw.js', (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
    res.end(original + '\n// next release\n');
  });
  const reloaded = page.waitForEvent('load');
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await reloaded;
  await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
  await page.waitForLoadState('networkidle');
  assert.deepEqual(navigations, ['/index.html', '/index.html'], 'the update reloads exactly once');
});

test('offline, index.html opens from the cache; the folder address does not', async () => {
  const page = await rig.context.newPage();
  await openControlled(page);
  await rig.context.setOffline(true);
  await page.reload();
  assert.equal(await page.title(), 'Veltrano');
  assert.equal(await page.locator('#vlt-login').count(), 1, 'the page skeleton came from the cache');
  await assert.rejects(page.goto(rig.pageServer.base + '/'), /ERR_INTERNET_DISCONNECTED|ERR_FAILED/);
});

test('plugin answers are stored only with status 200, and any path ending in a shell name counts', async () => {
  const cases = [
    { path: '/wp-json/vlt/v1/overview', status: 200, stored: true },
    { path: '/wp-json/vlt/v1/pages', status: 304, stored: false },
    { path: '/wp-json/vlt/v1/audience', status: 500, stored: false },
    { path: '/wp-json/vlt/v1/behavior', status: 404, stored: false },
    { path: '/lib/app.js', status: 200, stored: true }, // another origin, still a shell asset
    { path: '/versions.json', status: 200, stored: false }, // not in the worker's care
  ];
  for (const c of cases) rig.site.routes.set(c.path, rig.site.respond(c.status, JSON.stringify({ ok: true, data: c.path })));
  const page = await rig.context.newPage();
  await openControlled(page);
  for (const c of cases) {
    const status = await page.evaluate((url) => fetch(url).then((r) => r.status), rig.site.base + c.path);
    assert.equal(status, c.status, `${c.path}: the page receives the network's status`);
  }
  // Writes are not awaited by the worker; wait for the stored ones, then check the rest.
  await page.waitForFunction(async ([name, want]) => {
    const keys = (await (await caches.open(name)).keys()).map((r) => r.url);
    return want.every((u) => keys.includes(u));
  }, [CACHE, cases.filter((c) => c.stored).map((c) => rig.site.base + c.path)]);
  const urls = await cachedPaths(page);
  for (const c of cases) assert.equal(urls.includes(rig.site.base + c.path), c.stored, `${c.path} (${c.status}) stored`);

  await rig.site.close(); // the site stops answering at all
  const after = await page.evaluate((base) => Promise.all(['/wp-json/vlt/v1/overview', '/wp-json/vlt/v1/audience']
    .map((p) => fetch(base + p).then((r) => r.text(), (e) => 'failed: ' + e.name))), rig.site.base);
  assert.deepEqual(after, [JSON.stringify({ ok: true, data: '/wp-json/vlt/v1/overview' }), 'failed: TypeError']);
});

test('a plugin read that fails at the network is answered from the worker without a banner', async () => {
  await seedSite(rig.context, rig.site.base);
  const page = await rig.context.newPage();
  const overview = () => page.waitForResponse((r) => r.url().startsWith(rig.site.base + '/wp-json/vlt/v1/overview'));
  await openControlled(page);
  // The first load's reads ran before the worker took control; this load's go through it.
  const first = overview();
  await page.reload();
  assert.equal((await first).status(), 200);
  await page.waitForFunction(async ([name, prefix]) => {
    const keys = (await (await caches.open(name)).keys()).map((r) => r.url);
    return keys.some((u) => u.startsWith(prefix));
  }, [CACHE, rig.site.base + '/wp-json/vlt/v1/overview']);
  await page.waitForLoadState('networkidle');

  await rig.site.close();
  // Without the page's own stored copies, only the worker can answer.
  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('vlt_dc_')).forEach((k) => localStorage.removeItem(k)));
  const again = overview();
  await page.reload();
  const answer = await again;
  assert.equal(answer.status(), 200);
  assert.ok(answer.fromServiceWorker(), 'answered by the worker');
  await page.waitForLoadState('networkidle');
  assert.ok(await page.locator('#vlt-app').isVisible(), 'the dashboard is shown');
  assert.ok(await page.locator('#vlt-banner-site-down').isHidden(), 'no site-down banner');
  assert.ok(await page.locator('#vlt-banner-offline').isHidden(), 'no offline banner');
});

test('activation keeps its own cache; a version-folder worker also keeps the other version folders', async () => {
  const cases = [
    { name: 'version folder', path: '/v/2.4.21/stable/index.html', own: 'vlt-v2-4-21', kept: ['vlt-v2-4-15'] },
    { name: 'root', path: '/index.html', own: CACHE, kept: [] },
  ];
  for (const c of cases) {
    const ctx = await rig.newContext();
    const page = await ctx.newPage();
    await page.goto(rig.pageServer.base + '/not-the-page'); // same origin, no worker yet
    await page.evaluate(() => Promise.all(['vlt-v2-4-15', 'vlt-2-4-25', 'other'].map((n) => caches.open(n))));
    await page.goto(rig.pageServer.base + c.path);
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const names = (await page.evaluate(() => caches.keys())).sort();
    assert.deepEqual(names, [c.own, ...c.kept].sort(), c.name);
    await ctx.close();
  }
});

test('a version-folder worker answers its page files from the cache without asking the network', async () => {
  const page = await rig.context.newPage();
  await openControlled(page, '/v/2.4.21/stable/index.html');
  const before = SHELL.map((f) => rig.pageServer.hits('/v/2.4.21/stable/' + f));
  await page.reload();
  await page.locator('#vlt-login').waitFor();
  assert.deepEqual(SHELL.map((f) => rig.pageServer.hits('/v/2.4.21/stable/' + f)), before, 'no shell asset fetched again');

  // The root worker fetches its shell assets on every load.
  const root = await rig.context.newPage();
  await openControlled(root, '/index.html');
  const rootBefore = rig.pageServer.hits('/app.js');
  await root.reload();
  await root.locator('#vlt-login').waitFor();
  assert.equal(rig.pageServer.hits('/app.js'), rootBefore + 1);
});
