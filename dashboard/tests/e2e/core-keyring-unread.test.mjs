// Inside the desktop shell (a stand-in bridge here): a stored site whose password the keyring does
// not give at start-up stays on the dashboard and says so, never silently on the welcome screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readStoredSites, readKpis, visibleScreen, fakeKeyring, freezeClock,
  waitUntil, openChat, providerRecord, ask,
} from './helpers/index.mjs';
import { CHAT_TEXTS } from '../../src/ai/chat-model.js';

const t = useDashboard({ seed: 31 });
const CANNOT_READ = 'The keyring could not read the secret.';
const keyringRecord = () => siteRecord(t.site, { id: 'kept', credentials: '', credentialsIn: 'keyring' });
const recovery = () => t.page.locator('#vlt-secret-recovery');

async function openKeyringSite() {
  await openDashboard(t.page, t.pageUrl, { sites: [keyringRecord()] });
  await recovery().waitFor();
  assert.equal(await visibleScreen(t.page), 'dashboard');
  assert.equal(await t.page.textContent('#vlt-active-label'), 'Demo Shop');
}

test('a keyring error at start-up: the dashboard says so; Try again reads the site once the keyring answers', async () => {
  const keyring = await fakeKeyring(t.context, { items: { 'site:kept': t.site.credentials }, fail: { secret_get: CANNOT_READ } });
  await openKeyringSite();
  assert.match(await recovery().textContent(), /The password for Demo Shop could not be read from your keyring\./);
  assert.equal(t.site.requestsTo('overview').length, 0, 'no read without the password');

  keyring.fail = {};
  await t.page.click('#vlt-secret-retry');
  await readKpis(t.page);
  assert.equal(await recovery().count(), 0);
  assert.deepEqual(await readStoredSites(t.page), [keyringRecord()], 'the stored record never changed');
  assert.equal(keyring.calls.filter(([c]) => c === 'secret_delete').length, 0);
});

test('re-entering the password: a wrong one is refused, the right one reads the site and is kept in the keyring', async () => {
  const keyring = await fakeKeyring(t.context, { fail: { secret_get: CANNOT_READ } });
  await openKeyringSite();
  await t.page.fill('#vlt-secret-user', t.site.user);
  await t.page.fill('#vlt-secret-pass', 'wrong wrong wrong');
  await t.page.click('#vlt-secret-connect');
  await t.page.locator('#vlt-secret-error:not([hidden])').waitFor();
  assert.equal(await t.page.textContent('#vlt-secret-error'), 'Authentication failed. Check your Application Password.');

  keyring.fail = {};
  await t.page.fill('#vlt-secret-pass', t.site.password);
  await t.page.click('#vlt-secret-connect');
  await readKpis(t.page);
  await waitUntil(() => keyring.items.get('site:kept') === t.site.credentials, { message: 'the password went to the keyring' });
  assert.deepEqual(await readStoredSites(t.page), [keyringRecord()]);
});

test('a keyring that does not answer: after 5 s the dashboard waits visibly, and the late answer reads the site', async () => {
  await freezeClock(t.page);
  const keyring = await fakeKeyring(t.context, { items: { 'site:kept': t.site.credentials }, hold: ['secret_get'] });
  await openDashboard(t.page, t.pageUrl, { sites: [keyringRecord()] });
  await waitUntil(() => keyring.asked.length === 1, { message: 'the keyring was asked' });
  await t.page.clock.runFor(4999);
  assert.equal(await recovery().count(), 0, 'still waiting for the keyring');
  await t.page.clock.runFor(1);
  await recovery().waitFor();
  assert.match(await recovery().textContent(), /Waiting for your keyring to give the password for Demo Shop\./);
  assert.equal(await visibleScreen(t.page), 'dashboard');

  const read = t.site.waitForRequest('overview');
  keyring.release();
  assert.equal((await read).headers.authorization, `Basic ${t.site.credentials}`);
  await readKpis(t.page);
  assert.equal(await recovery().count(), 0);
});

test('an AI key the keyring cannot give: the chat says so and sends nothing; asked again once it can, the key goes', async () => {
  const keyring = await fakeKeyring(t.context, { items: { 'ai-key': 'sk-kept' }, fail: { secret_get: CANNOT_READ } });
  await openChat(t, providerRecord(t.site, { apiKeyIn: 'keyring' }));
  assert.equal(await ask(t.page, 'How many pageviews?', 2), CHAT_TEXTS.keyUnread);
  assert.equal(t.site.model.requestsTo('chat/completions').length, 0, 'no question without the key');

  keyring.fail = {};
  const sent = t.site.model.waitForRequest('chat/completions');
  await ask(t.page, 'How many pageviews?', 3);
  assert.equal((await sent).headers.authorization, 'Bearer sk-kept');
});

test('an AI key no longer in the keyring: the chat asks for it again in AI Settings', async () => {
  await fakeKeyring(t.context);
  await openChat(t, providerRecord(t.site, { apiKeyIn: 'keyring' }));
  assert.equal(await ask(t.page, 'How many pageviews?', 2), CHAT_TEXTS.keyMissing);
  assert.equal(t.site.model.requestsTo('chat/completions').length, 0);
});

test('a keyring that answers late: stored figures at once, never the welcome screen, and the password then reads the site', async () => {
  const base = `vlt_dc_${t.site.url}/wp-json/vlt/v1/`;
  const stored = { pageviews: 512, sessions: 211, avg_time: 65, bounce_rate: 38.5, daily: [{ day: '2026-11-30', views: 512 }] };
  // Time stands still, so the keyring's answer comes within start-up's wait, however slow the machine.
  await freezeClock(t.page);
  // At every change of the document from its start: is the welcome screen or its install block shown?
  await t.context.addInitScript(() => {
    window.__welcomeSeen = 0;
    const shown = (id) => { const el = document.getElementById(id); return !!el && el.getClientRects().length > 0; };
    new MutationObserver(() => {
      if (shown('vlt-login') || shown('vlt-welcome-install')) window.__welcomeSeen += 1;
    }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['hidden'] });
  });
  const keyring = await fakeKeyring(t.context, { items: { 'site:kept': t.site.credentials }, hold: ['secret_get'] });
  await openDashboard(t.page, t.pageUrl, {
    sites: [keyringRecord()],
    storage: { vlt_compare: '0', [base + 'overview?period=30d']: { ts: Date.now() - 60000, d: stored } },
  });
  const kpis = await readKpis(t.page);
  assert.equal(kpis.Pageviews, '512', 'the stored figures, before the keyring has answered');
  assert.equal(keyring.calls.length, 0);
  assert.equal(t.site.requestsTo('overview').length, 0, 'no read without the password');

  const read = t.site.waitForRequest('overview');
  keyring.release();
  assert.equal((await read).headers.authorization, `Basic ${t.site.credentials}`);
  await t.page.waitForFunction((v) => document.querySelector('#vlt-view-overview .vlt-kpi-value')?.textContent !== v, '512');
  assert.equal(await recovery().count(), 0, 'a late keyring is not a missing password');
  assert.equal(await visibleScreen(t.page), 'dashboard');
  assert.equal(await t.page.evaluate(() => window.__welcomeSeen), 0, 'the welcome screen never showed');
});

// AI Settings drawn before the keyring gave the key: the key field is empty, and Save with it
// untouched must keep the key (in the keyring and for the chat), whether the keyring answered before
// the Save or after it.
for (const releaseBeforeSave of [true, false]) {
  test(`an AI key the keyring gives ${releaseBeforeSave ? 'after AI Settings is drawn' : 'after Save'}: Save with the key field untouched keeps it`, async () => {
    const keyring = await fakeKeyring(t.context, { items: { 'ai-key': 'sk-kept' }, hold: ['secret_get'] });
    await t.page.route('https://api.openai.com/**', (route) => route.abort());
    await openChat(t, providerRecord(t.site, { apiKeyIn: 'keyring' }));
    await t.page.click('.vlt-nav-link[data-view="ai-settings"]');
    await t.page.locator('#vlt-ai-save').waitFor();
    assert.equal(await t.page.inputValue('#vlt-ai-key'), '');
    const got = () => keyring.calls.filter(([c]) => c === 'secret_get').length;
    if (releaseBeforeSave) {
      keyring.release();
      await waitUntil(() => got() > 0, { message: 'the keyring gave the key' });
    }
    await t.page.click('#vlt-ai-save');
    await t.page.locator('#vlt-ai-save', { hasText: 'Saved!' }).waitFor();
    if (!releaseBeforeSave) keyring.release();
    await waitUntil(() => keyring.asked.length === keyring.calls.length && got() > 0, { message: 'the keyring answered every call' });
    assert.deepEqual(keyring.calls.filter(([c, args]) => c !== 'secret_get' && args.kind === 'ai-key'), [], 'the key neither written again nor deleted');
    assert.equal(keyring.items.get('ai-key'), 'sk-kept');

    await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
    const sent = t.site.model.waitForRequest('chat/completions');
    await ask(t.page, 'How many pageviews?', 2);
    assert.equal((await sent).headers.authorization, 'Bearer sk-kept');
  });
}
