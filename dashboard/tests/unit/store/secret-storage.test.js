// Secrets inside the desktop shell: kept in the keyring through the bridge, moved out of old
// records without loss, and left in local storage when the keyring is missing or fails.
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import {
  writeSites, clearSites, forgetSiteSecret, writeAiProvider, clearAiProvider, onNoKeyringNotice,
} from '../../../src/store/records.js';
import { createState, loadStoredSites, loadStoredSecrets, activeSite } from '../../../src/store/state.js';
import { resetVault, settled } from '../../../src/store/secret-vault.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { FakeKeyring } from '../helpers/fake-keyring.js';
import { each } from '../helpers/each.js';

// The active site's password as a read would take it.
const activeCredentials = (s) => String(activeSite(s)?.credentials || '');

const NO_KEYRING = { error: 'No keyring is available: no Secret Service answers on the session bus.', code: 'no_keyring' };
const CANNOT_STORE = 'The keyring could not store the secret.';
const CREDS = 'YWRtaW46YWJjZCBlZmdo'; // admin:abcd efgh

// Every value ever written to local storage, to prove a secret never passed through it.
class WatchedStorage extends FakeStorage {
  constructor(entries) {
    super(entries);
    this.written = [];
  }
  setItem(k, v) {
    super.setItem(k, v);
    this.written.push(String(v));
  }
}

let store;
let keyring;
let told;
function shell(options) {
  keyring = new FakeKeyring(options);
  globalThis.window = { vltDesktop: { invoke: (c, a) => keyring.invoke(c, a) } };
}
function startPage(entries = {}) {
  resetVault();
  store = new WatchedStorage(entries);
  useStorage(store);
  told = 0;
  onNoKeyringNotice(() => { told += 1; });
  const s = createState();
  loadStoredSites({}, s);
  return s;
}
// A page load that also waits for the secrets and for every write it started.
async function loadPage(entries) {
  const s = startPage(entries);
  await loadStoredSecrets(s);
  await settled();
  return s;
}
const stored = () => JSON.parse(store.getItem(KEYS.sites));
const site = (id, credentials = CREDS, extra = {}) => ({ id, label: id, siteUrl: `https://${id}.example`, credentials, ...extra });
const marked = (id, extra = {}) => site(id, '', { credentialsIn: 'keyring', ...extra });

beforeEach(() => shell());
afterEach(() => { delete globalThis.window; });

test('a new site: its password goes to the keyring and never through local storage', async () => {
  const s = await loadPage();
  s.sites.push(site('a'));
  assert.equal(await writeSites(s.sites), true);
  assert.deepEqual(stored(), [marked('a')]);
  assert.equal(keyring.items.get('site:a'), CREDS);
  assert.ok(!store.written.some((v) => v.includes(CREDS)), 'the secret was written to local storage');
  assert.equal(s.sites[0].credentials, CREDS, 'the page keeps using it');
});

test('start-up reads every stored secret at once and derives the active site from them', async () => {
  shell({ items: { 'site:a': CREDS, 'site:b': 'Yjpj', 'ai-key': 'sk-1' } });
  const s = startPage({
    vlt_sites: JSON.stringify([marked('a'), marked('b'), site('c', '')]),
    vlt_active: 'b',
    vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', model: 'm', apiKeyIn: 'keyring' }),
  });
  assert.equal(activeCredentials(s), '', 'nothing before the keyring answered');
  await loadStoredSecrets(s);
  assert.deepEqual(s.sites.map((x) => x.credentials), [CREDS, 'Yjpj', '']);
  assert.equal(activeCredentials(s), 'Yjpj');
  assert.equal(s.aiProvider.apiKey, 'sk-1');
  assert.ok(!('credentialsIn' in s.sites[0]) && !('apiKeyIn' in s.aiProvider), 'marks stay in storage');
  assert.deepEqual(keyring.commands('secret_get').map((a) => a.site ?? a.kind), ['a', 'b', 'ai-key'], 'the site without a secret is not asked for');
  assert.equal(keyring.mostInFlight, 3, 'asked in parallel');
  await settled();
  assert.equal(keyring.commands('secret_set').length, 0, 'nothing to move');
});

test('a browser keeps secrets in the records and starts without waiting', () => {
  delete globalThis.window;
  const s = startPage({ vlt_sites: JSON.stringify([site('a')]) });
  assert.equal(loadStoredSecrets(s), null);
  assert.equal(writeSites([site('a'), site('b')]), true);
  assert.deepEqual(stored(), [site('a'), site('b')]);
  assert.equal(writeAiProvider({ endpoint: 'e', apiKey: 'sk' }), true);
  assert.equal(JSON.parse(store.getItem(KEYS.aiProvider)).apiKey, 'sk');
});

test('moving an old record: the secret leaves local storage only once the keyring holds it', async () => {
  const old = [site('a', CREDS, { appUrl: '' })];
  await each([
    { name: 'keyring takes it', moved: true, told: 0 },
    { name: 'no keyring', fail: { secret_set: NO_KEYRING }, told: 1 },
    { name: 'keyring error on store', fail: { secret_set: CANNOT_STORE }, told: 0 },
    { name: 'read back fails', fail: { secret_get: 'The keyring could not read the secret.' }, told: 0 },
    { name: 'read back differs', echo: () => 'other', told: 0 },
    { name: 'locked keyring on read back', fail: { secret_get: { error: 'No keyring is available: the keyring is locked and was not unlocked.', code: 'no_keyring' } }, told: 1 },
    { name: 'storage refuses the new list', full: true, told: 0 },
  ], async (c) => {
    shell({ fail: c.fail, echo: c.echo });
    const s = startPage({ vlt_sites: JSON.stringify(old) });
    if (c.full) store.quota = 0;
    await loadStoredSecrets(s);
    await settled();
    assert.equal(activeCredentials(s), CREDS, 'the page still connects');
    const want = c.moved ? [marked('a', { appUrl: '' })] : old;
    assert.deepEqual(stored(), want);
    if (c.moved || c.full) assert.equal(keyring.items.get('site:a'), CREDS);
    assert.equal(told, c.told);
  });
});

test('an old AI record is moved the same way, and a failure keeps the key in it', async () => {
  await each([
    { name: 'moved', want: { endpoint: 'e', apiKey: '', model: 'm', apiKeyIn: 'keyring' } },
    { name: 'keyring error', fail: { secret_set: CANNOT_STORE }, want: { endpoint: 'e', apiKey: 'sk-9', model: 'm' } },
  ], async (c) => {
    shell({ fail: c.fail });
    const s = await loadPage({ vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: 'sk-9', model: 'm' }) });
    assert.equal(s.aiProvider.apiKey, 'sk-9');
    const rec = JSON.parse(store.getItem(KEYS.aiProvider));
    assert.deepEqual({ endpoint: rec.endpoint, apiKey: rec.apiKey, model: rec.model, ...(rec.apiKeyIn ? { apiKeyIn: rec.apiKeyIn } : {}) }, c.want);
  });
});

test('a secret the keyring cannot read now keeps its mark; one it does not have loses it', async () => {
  shell({ fail: { secret_get: (a) => (a.site === 'a' ? 'The keyring could not read the secret.' : null) } });
  const s = await loadPage({ vlt_sites: JSON.stringify([marked('a'), marked('b')]) });
  assert.equal(activeCredentials(s), '');
  s.sites.push(site('c'));
  await writeSites(s.sites);
  assert.deepEqual(stored(), [marked('a'), site('b', ''), marked('c')]);
});

test('without a keyring the user is told once, ever, and every secret stays in storage', async () => {
  shell({ fail: { secret_set: NO_KEYRING } });
  const s = await loadPage({ vlt_sites: JSON.stringify([site('a')]) });
  s.sites.push(site('b'));
  await writeSites(s.sites);
  await writeAiProvider({ endpoint: 'e', apiKey: 'sk', model: 'm' });
  assert.equal(told, 1);
  assert.equal(keyring.commands('secret_set').length, 1, 'not asked again in this session');
  assert.deepEqual(stored(), [site('a'), site('b')]);
  assert.equal(JSON.parse(store.getItem(KEYS.aiProvider)).apiKey, 'sk');
  assert.equal(store.getItem(KEYS.keyringNotice), '1');

  const again = startPage({ ...Object.fromEntries(store.map) });
  await loadStoredSecrets(again);
  await settled();
  assert.equal(told, 0, 'not told again on the next start');
  assert.equal(activeCredentials(again), CREDS);
});

test('removal, sign-out and Clear delete the secrets, after the records stop pointing at them', async () => {
  shell({ items: { 'site:a': CREDS, 'site:b': 'Yjpj', 'ai-key': 'sk' } });
  const s = await loadPage({
    vlt_sites: JSON.stringify([marked('a'), marked('b'), marked('c')]),
    vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', apiKeyIn: 'keyring' }),
  });
  s.sites = s.sites.filter((x) => x.id !== 'a');
  writeSites(s.sites);
  await forgetSiteSecret('a');
  assert.deepEqual(stored().map((x) => x.id), ['b', 'c']);
  assert.deepEqual([...keyring.items.keys()].sort(), ['ai-key', 'site:b']);

  await clearSites();
  assert.equal(store.getItem(KEYS.sites), null);
  assert.deepEqual(keyring.commands('secret_delete').map((a) => a.site), ['a', 'b'], 'c had nothing in the keyring');

  await clearAiProvider();
  assert.equal(store.getItem(KEYS.aiProvider), null);
  assert.equal(keyring.items.size, 0);
});

test('sign-out while a new site is being stored: nothing of it is left anywhere', async () => {
  const s = await loadPage();
  s.sites.push(site('a'));
  writeSites(s.sites);
  await clearSites();
  await settled();
  assert.equal(store.getItem(KEYS.sites), null, 'the pending write did not bring the list back');
  assert.equal(keyring.items.size, 0);
});

test('saving the AI settings with an empty key deletes the stored one', async () => {
  await loadPage();
  await writeAiProvider({ endpoint: 'e', apiKey: 'sk', model: 'm' });
  assert.equal(keyring.items.get('ai-key'), 'sk');
  assert.equal(JSON.parse(store.getItem(KEYS.aiProvider)).apiKeyIn, 'keyring');
  await writeAiProvider({ endpoint: 'e', apiKey: '', model: 'm' });
  assert.deepEqual(JSON.parse(store.getItem(KEYS.aiProvider)), { endpoint: 'e', apiKey: '', model: 'm' });
  assert.equal(keyring.items.has('ai-key'), false);
});

test('records the keyring cannot hold keep their secret; damaged storage still starts and loses nothing', async () => {
  const odd = [
    site('dup'), site('dup', 'ZHVwOjI='), // two records, one id: one slot cannot tell them apart
    site('', 'bm9pZA=='), // no id
    { ...site('num'), credentials: 12345 }, // not text
    { ...site('x'.repeat(300)) }, // an id the shell would refuse
  ];
  await each([
    { name: 'odd records', sites: JSON.stringify(odd), want: odd },
    { name: 'damaged list', sites: `[${JSON.stringify(site('a'))},`, raw: true },
    { name: 'a list of the wrong shape', sites: JSON.stringify({ a: site('a') }), raw: true },
  ], async (c) => {
    shell();
    const text = c.sites;
    const s = await loadPage({ vlt_sites: text, vlt_ai_provider: '{"apiKey":"sk-', vlt_active: 'a' });
    assert.equal(s.aiProvider, null);
    assert.equal(keyring.commands('secret_set').length, 0);
    assert.equal(store.getItem(KEYS.aiProvider), '{"apiKey":"sk-', 'damaged AI record kept');
    if (c.raw) {
      assert.deepEqual(s.sites, []);
      assert.equal(store.getItem(KEYS.sites), text, 'damaged list kept');
      s.sites.push(site('b'));
      await writeSites(s.sites);
      assert.equal(store.getItem(KEYS.sitesDamaged), text, 'kept aside before the first write over it');
    } else {
      await writeSites(s.sites);
      assert.deepEqual(stored(), c.want);
    }
  });
});

test('sign-out deletes the keyring item of every site it forgets, also one the page never read, and the sites\' stored data', async () => {
  // The record of "z" lost its mark (an earlier page wrote it), but its item is still in the keyring.
  keyring.items.set('site:z', CREDS);
  const chat = 'vlt_chat_https___z_example';
  const s = await loadPage({
    [KEYS.sites]: JSON.stringify([site('z', ''), marked('y')]), 'vlt_dc_https://z.example/wp-json/vlt/v1/overview': '{"ts":1}',
    [chat]: '[]', vlt_pv_z: '2.4.26', [KEYS.alerts]: '[]', [KEYS.alertSites]: '{}', vlt_notes: '[]', vlt_theme: 'dark',
  });
  await clearSites(s.sites);
  assert.equal(keyring.items.has('site:z'), false);
  assert.deepEqual(keyring.commands('secret_delete').map((a) => a.site).sort(), ['y', 'z']);
  for (const key of [KEYS.sites, chat, 'vlt_pv_z', KEYS.alerts, KEYS.alertSites, 'vlt_dc_https://z.example/wp-json/vlt/v1/overview']) {
    assert.equal(store.getItem(key), null, key);
  }
  assert.deepEqual([store.getItem('vlt_notes'), store.getItem('vlt_theme')], ['[]', 'dark'], 'notes and device settings stay');
});
