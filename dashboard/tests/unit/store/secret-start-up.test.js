// Start-up in the desktop shell when the keyring is slow, fails or has lost a secret: the page goes
// on after its wait, a late answer still fills the record in, and nothing stored is dropped meanwhile.
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import {
  writeSites, writeAiProvider, clearAiProvider, secretStatusOf, rereadSiteSecret, onSecretRead,
  secretsInKeyring, aiKeyStatus, rereadAiKey,
} from '../../../src/store/records.js';
import { createState, loadStoredSites, loadStoredSecrets, activeSite } from '../../../src/store/state.js';
import { resetVault, settled } from '../../../src/store/secret-vault.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { FakeKeyring } from '../helpers/fake-keyring.js';
import { each } from '../helpers/each.js';

// The active site's password as a read would take it.
const activeCredentials = (s) => String(activeSite(s)?.credentials || '');

const CREDS = 'YWRtaW46YWJjZCBlZmdo'; // admin:abcd efgh
const CANNOT_READ = 'The keyring could not read the secret.';
const LOCKED = { error: 'No keyring is available: the keyring is locked and was not unlocked.', code: 'no_keyring' };

let store;
let keyring;
function shell(options) {
  keyring = new FakeKeyring(options);
  globalThis.window = { vltDesktop: { invoke: (c, a) => keyring.invoke(c, a) } };
}
function startPage(entries = {}) {
  resetVault();
  store = new FakeStorage(entries);
  useStorage(store);
  const s = createState();
  loadStoredSites({}, s);
  return s;
}
// The start-up wait's timer, fired by the test.
function manualTimer() {
  const t = { fire: null, cancelled: false };
  t.timer = (fn) => {
    t.fire = fn;
    return 1;
  };
  t.cancel = () => { t.cancelled = true; };
  return t;
}
const stored = () => JSON.parse(store.getItem(KEYS.sites));
const site = (id, credentials = CREDS, extra = {}) => ({ id, label: id, siteUrl: `https://${id}.example`, credentials, ...extra });
const marked = (id) => site(id, '', { credentialsIn: 'keyring' });
const sitesEntry = (...sites) => ({ vlt_sites: JSON.stringify(sites), vlt_active: sites[0].id });

beforeEach(() => shell());
afterEach(() => { delete globalThis.window; });

test('what each answer of the keyring at start-up leaves the site with', async () => {
  await each([
    { name: 'the secret', items: { 'site:a': CREDS }, creds: CREDS, status: null, mark: 'keyring' },
    { name: 'a keyring error', fail: { secret_get: CANNOT_READ }, creds: '', status: 'failed', mark: 'keyring' },
    { name: 'a locked keyring', fail: { secret_get: LOCKED }, creds: '', status: 'failed', mark: 'keyring' },
    { name: 'no such item', creds: '', status: 'missing', mark: undefined },
  ], async (c) => {
    shell({ items: c.items, fail: c.fail });
    const t = manualTimer();
    const s = startPage(sitesEntry(marked('a')));
    await loadStoredSecrets(s, t);
    assert.equal(t.cancelled, true, 'an answer in time ends the wait');
    assert.equal(activeCredentials(s), c.creds);
    assert.equal(secretStatusOf(s.sites[0]), c.status);
    // Another site added meanwhile: the unread one keeps pointing at the keyring.
    s.sites.push(site('b'));
    await writeSites(s.sites);
    assert.equal(stored()[0].credentialsIn, c.mark);
    assert.equal(stored()[0].credentials, '');
    assert.equal(keyring.commands('secret_delete').length, 0, 'nothing deleted');
  });
});

test('a keyring that does not answer: start-up goes on at the time limit, and late answers still fill in', async () => {
  shell({ items: { 'site:a': CREDS, 'site:b': 'Yjpj' }, hold: ['secret_get'] });
  const t = manualTimer();
  const s = startPage(sitesEntry(marked('a'), marked('b')));
  let waited = false;
  const reading = loadStoredSecrets(s, t).then(() => { waited = true; });
  await new Promise((r) => setImmediate(r));
  assert.equal(waited, false, 'start-up waits while the keyring may still answer');
  t.fire();
  await reading;
  assert.equal(activeCredentials(s), '');
  assert.deepEqual(s.sites.map(secretStatusOf), ['pending', 'pending']);

  const told = [];
  onSecretRead((slot) => told.push(slot.site));
  s.sites.push(site('c'));
  const adding = writeSites(s.sites); // its read-back waits behind the hung keyring too
  keyring.release();
  assert.equal(await adding, true);
  await settled();
  assert.deepEqual(s.sites.map((x) => x.credentials), [CREDS, 'Yjpj', CREDS]);
  assert.deepEqual(s.sites.map(secretStatusOf), [null, null, null]);
  assert.deepEqual(told.sort(), ['a', 'b']);
  assert.deepEqual(stored().map((x) => x.credentialsIn), ['keyring', 'keyring', 'keyring']);
  assert.ok(!store.getItem(KEYS.sites).includes('Yjpj'));
});

test('a password typed in while the keyring was silent is not replaced by its late answer', async () => {
  shell({ items: { 'site:a': 'b2xkOm9sZA==' }, hold: ['secret_get'] });
  const t = manualTimer();
  const s = startPage(sitesEntry(marked('a')));
  const reading = loadStoredSecrets(s, t);
  t.fire();
  await reading;
  s.sites[0].credentials = CREDS;
  const saving = writeSites(s.sites);
  keyring.release();
  await saving;
  await settled();
  assert.equal(s.sites[0].credentials, CREDS);
  assert.equal(keyring.items.get('site:a'), CREDS);
  assert.deepEqual(stored(), [marked('a')]);
});

test('asking again after a failed read fills the site in', async () => {
  let refusals = 1;
  shell({ items: { 'site:a': CREDS }, fail: { secret_get: () => (refusals-- > 0 ? CANNOT_READ : null) } });
  const s = startPage(sitesEntry(marked('a')));
  await loadStoredSecrets(s);
  assert.equal(secretStatusOf(s.sites[0]), 'failed');
  await rereadSiteSecret(s.sites[0]);
  assert.equal(s.sites[0].credentials, CREDS);
  assert.equal(secretStatusOf(s.sites[0]), null);
});

test('an AI key the keyring holds back: pending after the wait, kept by a save meanwhile, filled in by the late answer', async () => {
  shell({ items: { 'ai-key': 'sk-1' }, hold: ['secret_get'] });
  const t = manualTimer();
  const s = startPage({ vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', model: 'm', apiKeyIn: 'keyring' }) });
  const reading = loadStoredSecrets(s, t);
  t.fire();
  await reading;
  assert.equal(s.aiProvider.apiKey, '');
  assert.equal(aiKeyStatus(s.aiProvider), 'pending');
  assert.equal(await writeAiProvider({ ...s.aiProvider, model: 'm2' }), true);
  const rec = JSON.parse(store.getItem(KEYS.aiProvider));
  assert.deepEqual([rec.apiKeyIn, rec.apiKey, rec.model], ['keyring', '', 'm2'], 'still points at the keyring');
  assert.equal(keyring.commands('secret_delete').length, 0, 'a key not yet read is not a key saved empty');

  const read = new Promise((resolve) => onSecretRead(resolve));
  keyring.release();
  assert.equal((await read).kind, 'ai-key');
  await settled();
  assert.equal(s.aiProvider.apiKey, 'sk-1');
  assert.equal(aiKeyStatus(s.aiProvider), null);
  assert.equal(keyring.items.get('ai-key'), 'sk-1');
});

test('a key the keyring could not give belongs to its endpoint: same endpoint keeps it, another drops and deletes it', async () => {
  await each([
    { name: 'same endpoint, other model', save: { endpoint: 'e', model: 'm2' }, status: 'failed', pointer: 'keyring', kept: true },
    { name: 'another endpoint, key field empty', save: { endpoint: 'https://other.example/v1/chat/completions', model: 'm' }, status: null, pointer: undefined, kept: false },
    { name: 'another endpoint with its own key', save: { endpoint: 'https://other.example/v1/chat/completions', model: 'm', apiKey: 'sk-2' }, status: null, pointer: 'keyring', kept: 'sk-2' },
  ], async ({ save, status, pointer, kept }) => {
    shell({ items: { 'ai-key': 'sk-1' }, fail: { secret_get: CANNOT_READ } });
    const s = startPage({ vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', model: 'm', apiKeyIn: 'keyring' }) });
    await loadStoredSecrets(s);
    keyring.fail = {}; // the keyring answers again: nothing may still fetch the old key for the new record
    const record = { ...s.aiProvider, apiKey: '', ...save };
    const saving = writeAiProvider(record);
    assert.equal(aiKeyStatus(record), status);
    await rereadAiKey(record);
    assert.equal(record.apiKey, kept === true ? 'sk-1' : (kept || ''));
    assert.equal(await saving, true);
    await settled();
    assert.equal(JSON.parse(store.getItem(KEYS.aiProvider)).apiKeyIn, pointer);
    assert.equal(keyring.items.get('ai-key'), kept === true ? 'sk-1' : (kept || undefined));
  });
});

test('saving AI settings while the key could not be read keeps it; Clear still deletes it', async () => {
  shell({ items: { 'ai-key': 'sk-1' }, fail: { secret_get: CANNOT_READ } });
  const s = startPage({ vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', model: 'm', apiKeyIn: 'keyring' }) });
  await loadStoredSecrets(s);
  assert.equal(s.aiProvider.apiKey, '');
  assert.equal(await writeAiProvider({ ...s.aiProvider, model: 'm2' }), true);
  const rec = JSON.parse(store.getItem(KEYS.aiProvider));
  assert.equal(rec.apiKeyIn, 'keyring');
  assert.equal(rec.model, 'm2');
  assert.equal(keyring.items.get('ai-key'), 'sk-1');
  await clearAiProvider();
  assert.equal(keyring.items.has('ai-key'), false);
});

test('whether anything stored points at the keyring, for the release routing', async () => {
  await each([
    { name: 'a marked site', entries: sitesEntry(marked('a')), want: true },
    { name: 'a marked AI key', entries: { vlt_ai_provider: JSON.stringify({ endpoint: 'e', apiKey: '', apiKeyIn: 'keyring' }) }, want: true },
    { name: 'secrets in the records', entries: sitesEntry(site('a')), fail: { secret_set: 'The keyring could not store the secret.' }, want: false },
    { name: 'moved at this start', entries: sitesEntry(site('a')), want: true },
    { name: 'nothing stored', entries: {}, want: false },
    { name: 'a browser', entries: sitesEntry(marked('a')), browser: true, want: false },
  ], async (c) => {
    shell({ items: { 'site:a': CREDS }, fail: c.fail });
    if (c.browser) delete globalThis.window;
    const s = startPage(c.entries);
    await loadStoredSecrets(s);
    await settled();
    assert.equal(secretsInKeyring(), c.want);
  });
});
