// Inside the desktop shell (a stand-in bridge here) the site's password lives in the keyring, not in
// local storage; old records move there; without a keyring nothing stops working and the user is told once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readStorage, readStoredSites, readKpis, visibleScreen, fakeKeyring, waitUntil,
  addSiteThroughForm,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 12 });
const NO_KEYRING = { error: 'No keyring is available: no Secret Service answers on the session bus.', code: 'no_keyring' };
const NOTICE = 'Your site passwords and AI key are stored unencrypted on this computer, because no keyring is available.';

// Neither the Base64 credentials nor the password itself anywhere in local storage.
async function storageHoldsSecret() {
  const text = JSON.stringify(await readStorage(t.page));
  return text.includes(t.site.credentials) || text.includes(t.site.password);
}

async function addSiteThroughOverlay() {
  await openDashboard(t.page, t.pageUrl);
  await addSiteThroughForm(t.page, t.site);
  await readKpis(t.page);
}

const storedMark = async () => ((await readStoredSites(t.page)) || [])[0]?.credentialsIn;

test('an added site keeps its password in the keyring, and a restart still reads the site', async () => {
  const keyring = await fakeKeyring(t.context);
  await addSiteThroughOverlay();
  await waitUntil(async () => (await storedMark()) === 'keyring', { message: 'the list was stored with its mark' });
  const [stored] = await readStoredSites(t.page);
  assert.equal(stored.credentials, '');
  assert.equal(keyring.items.get(`site:${stored.id}`), t.site.credentials);
  assert.equal(await storageHoldsSecret(), false);

  t.site.clearRequests();
  const read = t.site.waitForRequest('overview');
  await t.page.reload();
  assert.equal((await read).headers.authorization, `Basic ${t.site.credentials}`);
  await readKpis(t.page);
  assert.equal(await visibleScreen(t.page), 'dashboard');
  assert.equal(t.errors.length, 0);

  await t.page.click('#vlt-signout');
  await waitUntil(() => keyring.items.size === 0, { message: 'sign-out deleted the secret' });
});

test('an old record with the password inside is read at once and moved to the keyring', async () => {
  const keyring = await fakeKeyring(t.context);
  const read = t.site.waitForRequest('overview');
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site, { id: 'old' })] });
  assert.equal((await read).headers.authorization, `Basic ${t.site.credentials}`);
  await readKpis(t.page);
  await waitUntil(async () => (await storedMark()) === 'keyring', { message: 'the old record was moved' });
  assert.equal(keyring.items.get('site:old'), t.site.credentials);
  assert.equal(await storageHoldsSecret(), false);
  const order = keyring.calls.map(([c]) => c);
  assert.deepEqual(order.slice(0, 2), ['secret_set', 'secret_get'], 'stored, then read back before the record changed');
});

test('a bridge without a keyring keeps local storage, connects, and tells the user once', async () => {
  const keyring = await fakeKeyring(t.context, { fail: { secret_set: NO_KEYRING, secret_get: NO_KEYRING } });
  const tries = () => keyring.calls.filter(([c]) => c === 'secret_set').length;
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site, { id: 'old' })] });
  await readKpis(t.page);
  const notice = t.page.locator('#vlt-keyring-notice');
  await notice.waitFor();
  assert.match(await notice.textContent(), new RegExp(NOTICE.replace(/[.]/g, '\\.')));
  assert.deepEqual(await readStoredSites(t.page), [siteRecord(t.site, { id: 'old' })]);
  await notice.getByRole('button', { name: 'Dismiss' }).click();
  await notice.waitFor({ state: 'detached' });

  await t.page.reload();
  await readKpis(t.page);
  await waitUntil(() => tries() === 2, { message: 'the next start tried the keyring again' });
  await t.page.evaluate(() => new Promise((r) => setTimeout(r, 0))); // the refusal's handling has run
  assert.equal(await notice.count(), 0, 'told once only');
  assert.equal((await readStoredSites(t.page))[0].credentials, t.site.credentials);
});

test('another keyring error keeps local storage and says nothing', async () => {
  await fakeKeyring(t.context, { fail: { secret_set: 'The keyring could not store the secret.' } });
  await addSiteThroughOverlay();
  await waitUntil(async () => ((await readStoredSites(t.page)) || []).length === 1, { message: 'the list was stored' });
  const [stored] = await readStoredSites(t.page);
  assert.equal(stored.credentials, t.site.credentials);
  assert.equal(stored.credentialsIn, undefined);
  assert.equal(await t.page.locator('#vlt-keyring-notice').count(), 0);
});
