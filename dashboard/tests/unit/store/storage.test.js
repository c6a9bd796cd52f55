import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage, readJson, writeText } from '../../../src/store/storage.js';
import { readSites, writeSites, clearSites, onSitesKeptAside } from '../../../src/store/records.js';
import { KEYS } from '../../../src/store/keys.js';
import { each } from '../helpers/each.js';
import { FakeStorage } from '../helpers/fake-storage.js';

let store;
beforeEach(() => {
  store = new FakeStorage();
  useStorage(store);
});

test('non-record entries in the site list are skipped', () => {
  store.setItem(KEYS.sites, '[null, 3, {"id":"a","siteUrl":"https://a.example"}]');
  assert.deepEqual(readSites(), [{ id: 'a', siteUrl: 'https://a.example' }]);
});

test('writeText survives a full storage by evicting data-cache entries', () => {
  const s = new FakeStorage({ vlt_dc_old: JSON.stringify({ ts: 1, d: 'x'.repeat(100) }) });
  s.quota = s.used() + 5;
  useStorage(s);
  assert.equal(writeText(KEYS.sites, JSON.stringify([{ id: 'a' }])), true);
  assert.equal(s.getItem('vlt_dc_old'), null);
  assert.deepEqual(readJson(KEYS.sites), [{ id: 'a' }]);
});

test('a damaged site list is kept aside before the first write over it, and said once', () => {
  each([
    { name: 'not JSON', stored: '[{"id":"a",', backup: '[{"id":"a",', told: 1 },
    { name: 'JSON but no list', stored: '{"id":"a"}', backup: '{"id":"a"}', told: 1 },
    { name: 'a readable list', stored: '[{"id":"a"}]', backup: null, told: 0 },
    { name: 'nothing stored', stored: null, backup: null, told: 0 },
    { name: 'already kept on an earlier try', stored: '{bad', before: { vlt_sites_damaged: '{bad' }, backup: '{bad', told: 0 },
  ], (c) => {
    store = new FakeStorage({ ...(c.stored !== null ? { vlt_sites: c.stored } : {}), ...c.before });
    useStorage(store);
    const told = [];
    onSitesKeptAside((key) => told.push(key));
    assert.equal(writeSites([{ id: 'new' }]), true);
    assert.equal(store.getItem(KEYS.sitesDamaged), c.backup);
    assert.equal(told.length, c.told);
    assert.deepEqual(readSites(), [{ id: 'new' }]);
    writeSites([{ id: 'new' }, { id: 'next' }]);
    assert.equal(told.length, c.told, 'said once only');
  });
});

test('an older copy under the backup key stays; sign-out keeps the damaged list too', () => {
  store = new FakeStorage({ vlt_sites: 'second{', vlt_sites_damaged: 'first{' });
  useStorage(store);
  const told = [];
  onSitesKeptAside((key) => told.push(key));
  clearSites();
  assert.equal(store.getItem('vlt_sites'), null);
  assert.equal(store.getItem('vlt_sites_damaged'), 'first{');
  assert.equal(told.length, 1);
  assert.equal(store.getItem(told[0]), 'second{');
});

test('no room for the copy: the damaged list is not written over', () => {
  store = new FakeStorage({ vlt_sites: '{'.repeat(50) });
  store.quota = store.used() + 20;
  useStorage(store);
  assert.equal(writeSites([{ id: 'x' }]), false);
  assert.equal(store.getItem('vlt_sites'), '{'.repeat(50));
});
