// Start-up: which screen opens from what is stored, and that the welcome screen costs no request.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readStorage, readKpis, visibleScreen, newPage, assertNoPageErrors,
  answerDialogs, readStoredSites, addSiteThroughForm,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 2 });

function outsideRequests(page, pageUrl) {
  const seen = [];
  page.on('request', (r) => { if (!r.url().startsWith(pageUrl)) seen.push(r.url()); });
  return seen;
}

test('with nothing stored the welcome screen opens and nothing is requested', async () => {
  const outside = outsideRequests(t.page, t.pageUrl);
  await openDashboard(t.page, t.pageUrl);
  await t.page.locator('#vlt-login').waitFor();
  await t.page.waitForLoadState('networkidle');
  assert.equal(await visibleScreen(t.page), 'welcome');
  assert.deepEqual(outside, []);
  assert.equal(t.site.requests.length + t.site.preflights.length, 0);
});

test('which screen opens from stored data', async () => {
  const cases = [
    { name: 'damaged site list starts as if empty', storage: { vlt_sites: '[{"id":', vlt_active: 'x' }, screen: 'welcome' },
    { name: 'a synced site without credentials', sites: [{ id: 's', label: 'Synced', siteUrl: 'http://127.0.0.1:9', credentials: '', appUrl: '' }], screen: 'welcome' },
    { name: 'a connected site', sites: 'site', screen: 'dashboard' },
  ];
  for (const c of cases) {
    const sites = c.sites === 'site' ? [siteRecord(t.site)] : c.sites;
    await openDashboard(t.page, t.pageUrl, { sites, storage: c.storage });
    await t.page.waitForFunction(() => !document.getElementById('vlt-login').hidden || !document.getElementById('vlt-app').hidden);
    assert.equal(await visibleScreen(t.page), c.screen, c.name);
  }
  assert.equal((await readStorage(t.page)).vlt_sites.includes(t.site.url), true);
});

test('a stored active id that names no site makes the first site active for this load only', async () => {
  const a = siteRecord(t.site, { id: 'a', label: 'Alpha' });
  const b = siteRecord(t.site, { id: 'b', label: 'Beta' });
  await openDashboard(t.page, t.pageUrl, { sites: [a, b], active: 'gone' });
  await readKpis(t.page);
  assert.equal(await t.page.locator('#vlt-active-label').textContent(), 'Alpha');
  assert.equal((await readStorage(t.page)).vlt_active, 'gone');
});

test('served by the site with a nonce: the site registers itself and reads go with the nonce only', async () => {
  const overview = t.site.waitForRequest('overview');
  await t.page.goto(t.site.appUrl);
  const sent = await overview;
  await readKpis(t.page);
  assert.equal(sent.headers['x-wp-nonce'], t.site.nonce);
  assert.equal(sent.headers.authorization, undefined);
  const stored = JSON.parse((await readStorage(t.page)).vlt_sites);
  assert.equal(stored.length, 1);
  assert.equal(stored[0].siteUrl, t.site.url);
  assert.equal(stored[0].credentials, '');
  assert.equal(await t.page.locator('#vlt-active-label').textContent(), 'Demo Shop');
});

test('the welcome screen offers the desktop program in a browser, never inside the program itself', async () => {
  const cases = [
    { path: '/index.html', block: '#vlt-welcome-install', shell: false, shown: true },
    { path: '/index.html', block: '#vlt-welcome-install', shell: true, shown: false },
    { path: '/index-dev.html', block: '#vlt-login-desktop-install', shell: false, shown: true },
    { path: '/index-test.html', block: '#vlt-login-desktop-install', shell: true, shown: false },
  ];
  for (const c of cases) {
    const name = `${c.path} ${c.shell ? 'in the desktop program' : 'in a browser'}`;
    const { context, page, errors } = await newPage(t.browser);
    // The program's bridge global, as the shell injects it at document start.
    if (c.shell) await page.addInitScript(() => { window.vltDesktop = { invoke: () => Promise.reject(new Error('none')) }; });
    await openDashboard(page, t.pageUrl, { path: c.path }); // resolves after load: start-up has run
    assert.equal(await visibleScreen(page), 'welcome', name);
    assert.equal(await page.locator(c.block).isVisible(), c.shown, name);
    if (!c.shown) {
      // What is left is centred, not pushed down by the hidden block's place.
      const { top, bottom } = await page.evaluate(() => {
        const card = document.querySelector('.vlt-login-card').getBoundingClientRect();
        return { top: card.top, bottom: window.innerHeight - card.bottom };
      });
      assert.ok(Math.abs(top - bottom) <= 2, `${name}: card ${top}px from the top, ${bottom}px from the bottom`);
    }
    assertNoPageErrors(errors);
    await context.close();
  }
});

test('a damaged site list: the welcome screen, and the first add keeps the old text aside and says so once', async () => {
  const damaged = '[{"id":"old","siteUrl":"https://old.example","credentials":"dTpw"';
  const dialogs = answerDialogs(t.page, []);
  await openDashboard(t.page, t.pageUrl, { storage: { vlt_sites: damaged, vlt_active: 'old' } });
  assert.equal(await visibleScreen(t.page), 'welcome');
  await addSiteThroughForm(t.page, t.site);
  await readKpis(t.page);
  const stored = await readStorage(t.page);
  assert.equal(stored.vlt_sites_damaged, damaged, 'the old text is kept as it was');
  assert.deepEqual((await readStoredSites(t.page)).map((s) => s.siteUrl), [t.site.url]);
  assert.deepEqual(dialogs, ['Your saved list of sites could not be read. It has been kept aside unchanged, and a new list has been started.']);
});
