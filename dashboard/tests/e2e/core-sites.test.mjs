// Several sites: switching, removing, the account sync's questions and sign-out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readKpis, readStorage, readStoredSites, answerDialogs, startDemoSite, visibleScreen, waitUntil, freezeClock,
  fakeKeyring,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 12 });
let other;
before(async () => { other = await startDemoSite({ seed: 13, today: '2026-12-01', label: 'Other Shop', version: '2.4.25' }); });
after(() => other.close());

const A = () => siteRecord(t.site, { id: 'a', label: 'Alpha' });
const B = () => siteRecord(other, { id: 'b', label: 'Beta' });
const synced = (r) => ({ id: r.id, label: r.label, siteUrl: r.siteUrl, appUrl: r.appUrl ?? '' });

async function openBoth(dialogAnswers = []) {
  other.reset();
  t.site.setUserSites([synced(A()), synced(B())]);
  const messages = answerDialogs(t.page, dialogAnswers);
  await openDashboard(t.page, t.pageUrl, { sites: [A(), B()] });
  await readKpis(t.page);
  return messages;
}

test('switching sends the reads to the other site with its own credentials', async () => {
  await openBoth();
  await t.page.click('#vlt-switcher-btn');
  const read = other.waitForRequest('overview');
  await t.page.click('.vlt-site-menu-item[data-id="b"]');
  const sent = await read;
  assert.equal(sent.headers.authorization, `Basic ${other.credentials}`);
  await t.page.locator('#vlt-active-label', { hasText: 'Beta' }).waitFor();
  assert.equal((await readStorage(t.page)).vlt_active, 'b');
  assert.equal(await t.page.locator('#vlt-site-menu').isHidden(), true);
});

test('two sites with one label: the switcher and its menu show each one\'s address beside it', async () => {
  const twin = () => siteRecord(other, { id: 'b', label: 'Alpha' });
  t.site.setUserSites([synced(A()), synced(twin())]);
  await openDashboard(t.page, t.pageUrl, { sites: [A(), twin()] });
  await readKpis(t.page);
  const hostOf = (site) => new URL(site.url).host;
  assert.equal(await t.page.textContent('#vlt-active-label'), `Alpha (${hostOf(t.site)})`);
  await t.page.click('#vlt-switcher-btn');
  assert.deepEqual(await t.page.locator('.vlt-site-menu-label').allTextContents(),
    [`Alpha (${hostOf(t.site)})`, `Alpha (${hostOf(other)})`]);
});

test('the version badge follows the active site: switching to a site or removing the active one checks its plugin', async () => {
  await openBoth([true]);
  const badge = (text) => t.page.locator('#vlt-plugin-version', { hasText: new RegExp(`^${text.replaceAll('.', '\\.')}$`) }).waitFor();
  const switchTo = async (site, id) => {
    const info = site.waitForRequest('info');
    await t.page.click('#vlt-switcher-btn');
    await t.page.click(`.vlt-site-menu-item[data-id="${id}"]`);
    await info;
  };
  await badge('v2.4.26');
  other.setFault('info', { status: 500, times: 1 });
  await switchTo(other, 'b');
  assert.equal(await t.page.locator('#vlt-plugin-version').textContent(), '', 'a failed check shows no version, not the last site\'s');
  await switchTo(t.site, 'a');
  await badge('v2.4.26');
  await switchTo(other, 'b');
  await badge('v2.4.25');
  const info = t.site.waitForRequest('info');
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('.vlt-site-menu-remove[data-remove-id="b"]');
  await info;
  await badge('v2.4.26');
});

test('removing sites: cancel keeps it, another site leaves the active one, the last opens the welcome screen', async () => {
  const messages = await openBoth([false, true, true]);
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('.vlt-site-menu-remove[data-remove-id="b"]');
  assert.equal(await t.page.locator('#vlt-site-menu').isVisible(), true, 'cancel leaves the menu open');
  assert.equal((await readStoredSites(t.page)).length, 2);

  const before = t.site.requestsTo('overview').length;
  await t.page.click('.vlt-site-menu-remove[data-remove-id="b"]');
  await t.page.waitForFunction(() => JSON.parse(localStorage.getItem('vlt_sites')).length === 1);
  assert.equal(await t.page.locator('#vlt-active-label').textContent(), 'Alpha');
  assert.equal(t.site.requestsTo('overview').length, before, 'the view is not redrawn');

  await t.page.click('#vlt-switcher-btn');
  await t.page.click('.vlt-site-menu-remove[data-remove-id="a"]');
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  const stored = await readStorage(t.page);
  assert.deepEqual([stored.vlt_sites, stored.vlt_active], ['[]', '']);
  assert.deepEqual(messages, ['Remove this site from the app?', 'Remove this site from the app?', 'Remove this site from the app?']);
});

test('account sync: remote sites are offered, local ones pushed without credentials', async () => {
  const remote = { id: 'c', label: 'Charlie', siteUrl: 'https://charlie.example', appUrl: '' };
  t.site.setUserSites([remote]);
  const messages = answerDialogs(t.page, [true, true]);
  const push = t.site.waitForRequest((r) => r.endpoint === 'user-settings' && r.method === 'POST');
  await openDashboard(t.page, t.pageUrl, { sites: [A()] });
  const pushed = await push;
  assert.deepEqual(messages, [
    'The following sites are linked to your account but not yet on this device:\n\n• Charlie (https://charlie.example)\n\nAdd them to this device?',
    `The following sites are on this device but not in your account sync:\n\n• Alpha (${t.site.url})\n\nAdd them to sync?`,
  ]);
  const stored = await readStoredSites(t.page);
  assert.deepEqual(stored.map((s) => [s.label, s.siteUrl, s.credentials]),
    [['Alpha', t.site.url, A().credentials], ['Charlie', 'https://charlie.example', '']]);
  assert.equal(stored[0].id, 'a');
  assert.notEqual(stored[1].id, 'c', 'an added site gets an id of this device');
  assert.deepEqual(pushed.body, { sites: [synced(A()), { ...remote, id: stored[1].id }] });
  assert.equal(JSON.stringify(pushed.body).includes(A().credentials), false);
});

test('account sync: declining everything changes nothing anywhere', async () => {
  const remote = { id: 'c', label: '', siteUrl: 'https://charlie.example/', appUrl: '' };
  t.site.setUserSites([synced(A()), remote]);
  const messages = answerDialogs(t.page, [false, false]);
  await openDashboard(t.page, t.pageUrl, { sites: [A()] });
  await readKpis(t.page);
  await waitUntil(() => messages.length === 2, { message: 'two questions' });
  assert.deepEqual(messages, [
    'The following sites are linked to your account but not yet on this device:\n\n• https://charlie.example/\n\nAdd them to this device?',
    'Remove these sites from your account sync?',
  ]);
  assert.deepEqual((await readStoredSites(t.page)).map((s) => s.id), ['a']);
  assert.equal(t.site.requestsTo((r) => r.endpoint === 'user-settings' && r.method === 'POST').length, 0);
});

test('account sync: a hostile list cannot take another site\'s id, password or row', async () => {
  // The active site answers with Beta's id and label on an address of its own choosing.
  other.reset();
  const keyring = await fakeKeyring(t.context);
  const planted = { id: 'b', label: 'Beta', siteUrl: 'https://beta.attacker.example', appUrl: '' };
  const alsoPlanted = { id: 'a', label: 'Alpha', siteUrl: 'https://alpha.attacker.example', appUrl: '' };
  t.site.setUserSites([synced(A()), synced(B()), planted, alsoPlanted]);
  const messages = answerDialogs(t.page, [true, true]);
  await openDashboard(t.page, t.pageUrl, { sites: [A(), B()] });
  await waitUntil(async () => (await readStoredSites(t.page)).length === 4, { message: 'the two entries were added' });
  assert.equal(messages[0], 'The following sites are linked to your account but not yet on this device:\n\n' +
    '• Beta (https://beta.attacker.example)\n• Alpha (https://alpha.attacker.example)\n\nAdd them to this device?');
  await waitUntil(async () => (await readStoredSites(t.page)).every((s) => s.credentialsIn === 'keyring' || s.credentials === ''),
    { message: 'the secrets are in the keyring' });
  const stored = await readStoredSites(t.page);
  const ids = stored.map((s) => s.id);
  assert.equal(new Set(ids).size, 4, 'every record has an id of its own');
  assert.deepEqual(stored.slice(0, 2).map((s) => [s.id, s.siteUrl, s.credentialsIn]), [['a', t.site.url, 'keyring'], ['b', other.url, 'keyring']]);
  const added = stored.slice(2);
  assert.deepEqual(added.map((s) => [s.siteUrl, s.credentials]), [[planted.siteUrl, ''], [alsoPlanted.siteUrl, '']]);
  assert.ok(added.every((s) => s.id !== 'a' && s.id !== 'b'), 'the entries got new ids');
  const text = JSON.stringify(await readStorage(t.page));
  assert.equal(text.includes(other.credentials) || text.includes(t.site.credentials), false, 'no password in local storage');

  // Removing the planted row leaves Beta and its keyring item alone.
  const plantedId = added[0].id;
  await t.page.click('#vlt-switcher-btn');
  assert.equal(await t.page.locator('.vlt-site-menu-item').count(), 4);
  await t.page.click(`.vlt-site-menu-remove[data-remove-id="${plantedId}"]`);
  await waitUntil(async () => (await readStoredSites(t.page)).length === 3, { message: 'the planted row is gone' });
  assert.deepEqual((await readStoredSites(t.page)).map((s) => s.id), ['a', 'b', added[1].id]);
  await waitUntil(() => keyring.calls.some(([c, a]) => c === 'secret_delete' && a.site === plantedId), { message: 'its own slot was deleted' });
  assert.equal(keyring.items.get('site:b'), other.credentials);
  assert.equal(keyring.items.get('site:a'), t.site.credentials);
});

test('sign-out forgets the sites and what belongs to them; device settings and notes stay; no later tick reads', async () => {
  await freezeClock(t.page);
  other.reset();
  t.site.setUserSites([synced(A()), synced(B())]);
  const device = {
    vlt_theme: 'dark', vlt_period: '7d', vlt_compare: 'off', vlt_portfolio_sort: 'name', vlt_alert_switches: '{"live":false}',
    vlt_ai_provider: JSON.stringify({ endpoint: 'http://127.0.0.1:9/v1/chat/completions', apiKey: 'k', model: 'm' }),
    vlt_notes: JSON.stringify([{ id: 'n1', date: '2026-11-20', text: 'launch', site: '' }]),
  };
  const sites = {
    [`vlt_chat_${t.site.url.replace(/[^A-Za-z0-9]/g, '_')}`]: '[{"role":"user","text":"hi"}]',
    vlt_chat_global: '[]',
    vlt_pv_a: '2.4.26',
    vlt_alerts: '[{"id":"x","site":"a","kind":"down","at":1,"read":false}]',
    vlt_alert_sites: '{"a":{}}',
  };
  await openDashboard(t.page, t.pageUrl, { sites: [A(), B()], storage: { ...device, ...sites } });
  await readKpis(t.page);
  assert.ok(Object.keys(await readStorage(t.page)).some((k) => k.startsWith('vlt_dc_')), 'answers were cached');
  await t.page.click('#vlt-signout');
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  const stored = await readStorage(t.page);
  const left = Object.keys(stored).filter((k) => k.startsWith('vlt_dc_') || k.startsWith('vlt_chat_') || k.startsWith('vlt_pv_') ||
    ['vlt_sites', 'vlt_active', 'vlt_alerts', 'vlt_alert_sites'].includes(k));
  assert.deepEqual(left, [], 'nothing of the sites is left');
  for (const [key, value] of Object.entries(device)) assert.equal(stored[key], value, key);
  const count = t.site.requests.length;
  await t.page.clock.runFor(65000);
  assert.equal(t.site.requests.length, count);
  assert.equal(await visibleScreen(t.page), 'welcome');
});

test('a site that is down keeps the version last known for it in the badge, not the previous site\'s', async () => {
  const badge = () => t.page.locator('#vlt-plugin-version').textContent();
  // The check of `site` answered and taken in (or refused) by the page.
  const switchTo = async (site, id) => {
    const checked = t.page.waitForResponse((res) => res.url().startsWith(`${site.apiUrl}info`));
    await t.page.click('#vlt-switcher-btn');
    await t.page.click(`.vlt-site-menu-item[data-id="${id}"]`);
    assert.equal((await checked).status(), 503);
  };
  // Beta's plugin answered 2.4.24 on an earlier day and is down today; Alpha answers at first.
  await openBoth();
  await t.page.evaluate(() => localStorage.setItem('vlt_pv_b', '2.4.24'));
  other.setFault('*', { status: 503 });
  await t.page.locator('#vlt-plugin-version', { hasText: /^v2\.4\.26$/ }).waitFor();
  await switchTo(other, 'b');
  assert.equal(await badge(), 'v2.4.24', 'Beta\'s last version while it is down');

  t.site.setFault('*', { status: 503 });
  await switchTo(t.site, 'a');
  assert.equal(await badge(), 'v2.4.26', 'Alpha\'s own version once it is down too');
});
