// Release routing as the desktop shell runs it, played in Chromium: the bridge global is stubbed so
// the page takes the shell's path, and the page server plays the archive and its bundle lists.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useReleaseHarness, seedSite, countNavigations } from './helpers/index.mjs';

const ARCHIVE = ['2.4.14', '2.4.15', '2.4.16', '2.4.17', '2.4.18', '2.4.19',
  '2.4.21', '2.4.22', '2.4.23', '2.4.24', '2.4.25', '2.4.26'];
const BANNER_TEXT = 'Plugin v3.0.0 requires a newer desktop app (you have bundles up to v2.4.26). '
  + 'An update is available via your system package manager.';

// Service workers would add requests of their own to the log; the shell has none either.
const rig = useReleaseHarness({ archive: ARCHIVE, context: { serviceWorkers: 'block' } });
beforeEach(async () => {
  const list = rig.pageServer.respond(200, JSON.stringify(ARCHIVE));
  rig.pageServer.routes.set('/versions.json', list);
  rig.pageServer.routes.set('/versions-beta.json', list);
  await rig.context.addInitScript(() => {
    window.vltDesktop = { invoke: () => Promise.reject(new Error('no native commands here')) };
  });
  await seedSite(rig.context, rig.site.base);
});

// Opens the page, waits until every navigation has settled and returns the paths shown.
async function openAndSettle(path, version) {
  const page = await rig.context.newPage();
  const navigations = countNavigations(page);
  await page.goto(rig.pageServer.base + path);
  await page.locator('#vlt-plugin-version', { hasText: 'v' + version }).waitFor();
  await page.waitForLoadState('networkidle');
  return { page, navigations };
}

test('routes to the archived release of the plugin, or to the newest, and settles there', async () => {
  const cases = [
    { name: 'archived beta', version: '2.4.21', channel: 'beta', route: ['/v/2.4.21/beta/'], head: ['/v/2.4.21/beta/index.html'] },
    { name: 'no channel is stable', version: '2.4.26', channel: undefined, route: ['/v/2.4.26/stable/'], head: ['/v/2.4.26/stable/index.html'] },
    { name: 'Beta is not beta', version: '2.4.21', channel: 'Beta', route: ['/v/2.4.21/stable/'], head: ['/v/2.4.21/stable/index.html'] },
    { name: 'gap in the archive', version: '2.4.20', channel: 'stable', route: ['/v/2.4.26/stable/'], head: [] },
    { name: 'plugin newer than every bundle', version: '3.0.0', channel: 'beta', route: ['/v/2.4.26/beta/'], head: [] },
    { name: 'empty beta list falls back to the stable list', version: '2.4.22', channel: 'beta',
      setup: () => rig.pageServer.routes.set('/versions-beta.json', rig.pageServer.respond(200, '[]')), route: ['/v/2.4.22/beta/'],
      head: ['/v/2.4.22/beta/index.html'] },
    { name: 'missing beta folder falls back to stable', version: '2.4.23', channel: 'beta',
      setup: () => rig.pageServer.routes.set('/v/2.4.23/beta/index.html', rig.pageServer.respond(404, 'gone', 'text/plain')),
      route: ['/v/2.4.23/stable/'], head: ['/v/2.4.23/beta/index.html'] },
    { name: 'already in the matching release', version: '2.4.21', channel: 'beta', start: '/v/2.4.21/beta/index.html', route: [], head: [] },
  ];
  for (const c of cases) {
    rig.pageServer.routes.delete('/v/2.4.23/beta/index.html');
    rig.pageServer.routes.set('/versions-beta.json', rig.pageServer.routes.get('/versions.json'));
    c.setup?.();
    rig.site.info = { version: c.version, channel: c.channel };
    const start = c.start ?? '/index.html';
    rig.pageServer.requests.length = 0;
    const { page, navigations } = await openAndSettle(start, c.version);
    assert.deepEqual(navigations, [start, ...c.route], c.name);
    const heads = rig.pageServer.requests.filter((r) => r.method === 'HEAD').map((r) => r.path);
    assert.deepEqual(heads, c.head, `${c.name}: folder checked`);
    await page.close();
  }
});

test('a version that may not form a path causes no request and no navigation', async () => {
  for (const version of ['2.4', '2.4.26-beta', '../../2.4.21', '2.4.21/../../x']) {
    rig.site.info = { version, channel: 'beta' };
    rig.pageServer.requests.length = 0;
    const { page, navigations } = await openAndSettle('/index.html', version);
    assert.deepEqual(navigations, ['/index.html'], version);
    const asked = rig.pageServer.requests.map((r) => r.path).filter((p) => p.startsWith('/v/') || p.startsWith('/versions'));
    assert.deepEqual(asked, [], `${version}: nothing fetched`);
    await page.close();
  }
});

test('update banner: shown once when the manifest is newer, escaped, dismissable; absent when the manifest is not JSON', async () => {
  rig.site.info = { version: '3.0.0', channel: 'stable' };
  rig.pageServer.routes.set('/dist/update.json', rig.pageServer.respond(200, JSON.stringify({ version: '2.5.0' })));
  // Already in the newest release: no navigation, so the banner stays on this page.
  const { page, navigations } = await openAndSettle('/v/2.4.26/stable/index.html', '3.0.0');
  assert.deepEqual(navigations, ['/v/2.4.26/stable/index.html']);
  const banner = page.locator('#vlt-desktop-update-banner');
  await banner.waitFor();
  assert.equal(await page.evaluate(() => document.body.firstElementChild.id), 'vlt-desktop-update-banner');
  assert.equal((await banner.locator('.vlt-desktop-update-icon').textContent()), '\u26A0');
  assert.equal((await banner.textContent()).replace('\u26A0', '').replace('\u00D7', ''), BANNER_TEXT);

  assert.equal(await page.locator('#vlt-desktop-update-banner').count(), 1);
  await page.getByRole('button', { name: 'Dismiss' }).click();
  assert.equal(await banner.count(), 0);

  // The shell's store answers unknown paths with index.html: no banner, no error.
  rig.pageServer.routes.set('/dist/update.json', rig.pageServer.respond(200, '<!DOCTYPE html><title>Veltrano</title>', 'text/html'));
  const second = await openAndSettle('/v/2.4.26/stable/index.html', '3.0.0');
  assert.ok(rig.pageServer.requests.some((r) => r.path === '/dist/update.json'));
  assert.equal(await second.page.locator('#vlt-desktop-update-banner').count(), 0);
});

test('with a password kept in the keyring, a release older than the keyring change is not opened', async () => {
  rig.site.info = { version: '2.4.21', channel: 'beta' };
  await rig.context.addInitScript((base) => {
    if (!location.protocol.startsWith('http')) return; // a blank or error page has no storage
    localStorage.setItem('vlt_sites', JSON.stringify([{ id: 's1', label: 'Stand-in', siteUrl: base, appUrl: '', credentials: '', credentialsIn: 'keyring' }]));
  }, rig.site.base);
  const { page, navigations } = await openAndSettle('/index.html', '2.4.21');
  const note = page.locator('#vlt-release-kept-banner');
  await note.waitFor();
  assert.match(await note.textContent(), /Plugin v2\.4\.21 goes with an older dashboard that cannot read the passwords kept in your keyring/);
  assert.deepEqual(navigations, ['/index.html']);
  assert.equal(rig.pageServer.hits('/v/2.4.21/beta/index.html'), 0);
  assert.equal(await page.locator('#vlt-secret-recovery').count(), 1, 'the site waits for its password here');
});

test('a release folder holding the running build is taken by address only, and later requests go there', async () => {
  rig.pageServer.routes.set('/same-build.json', rig.pageServer.respond(200, JSON.stringify(['/v/2.4.26/beta/', '/v/2.4.26/stable/'])));
  const cases = [
    { name: 'the plugin is the running build', version: '2.4.26', channel: 'stable', path: '/v/2.4.26/stable/' },
    { name: 'not archived: the newest is the running build', version: '2.4.20', channel: 'beta', path: '/v/2.4.26/beta/' },
  ];
  for (const c of cases) {
    rig.site.info = { version: c.version, channel: c.channel };
    rig.pageServer.requests.length = 0;
    const page = await rig.context.newPage();
    let loads = 0;
    page.on('domcontentloaded', () => { loads += 1; });
    await page.goto(rig.pageServer.base + '/index.html');
    await page.waitForFunction((p) => location.pathname === p, c.path);
    await page.locator('#vlt-plugin-version', { hasText: 'v' + c.version }).waitFor();
    await page.waitForLoadState('networkidle');
    assert.equal(loads, 1, `${c.name}: no second load`);
    assert.deepEqual(rig.pageServer.requests.filter((r) => r.method === 'HEAD'), [], c.name);
    await page.evaluate(() => fetch('manifest.json'));
    assert.equal(rig.pageServer.hits(c.path + 'manifest.json'), 1, `${c.name}: relative requests go to the folder`);
    await page.close();
  }
});

test('a move to another release opens on the view, period and dates the user had when the page went', async () => {
  rig.site.info = { version: '2.4.25', channel: 'stable' };
  // The plugin's answer waits until the user has moved on, so the move happens after the click.
  let answerInfo;
  const held = new Promise((resolve) => { answerInfo = resolve; });
  rig.site.routes.set('/wp-json/vlt/v1/info', async (req, res, cors) => {
    await held;
    rig.site.respond(200, JSON.stringify({ ok: true, data: rig.site.info }))(req, res, cors);
  });
  const page = await rig.context.newPage();
  const navigations = countNavigations(page);
  await page.goto(rig.pageServer.base + '/index.html');
  await page.click('[data-view="pages"]');
  await page.selectOption('#vlt-period-select', 'custom');
  await page.fill('#vlt-date-from', '2026-10-01');
  await page.fill('#vlt-date-to', '2026-10-31');
  answerInfo();
  await page.waitForURL('**/v/2.4.25/stable/');
  await page.locator('#vlt-view-pages:not([hidden])').waitFor();
  assert.deepEqual(navigations, ['/index.html', '/v/2.4.25/stable/']);
  assert.deepEqual(await page.evaluate(() => ({
    title: document.getElementById('vlt-view-title').textContent,
    link: document.querySelector('.vlt-nav-link.vlt-active').dataset.view,
    period: document.getElementById('vlt-period-select').value,
    from: document.getElementById('vlt-date-from').value,
    to: document.getElementById('vlt-date-to').value,
    overviewShown: !document.getElementById('vlt-view-overview').hidden,
  })), { title: 'Top Pages', link: 'pages', period: 'custom', from: '2026-10-01', to: '2026-10-31', overviewShown: false });
  await page.close();
});
