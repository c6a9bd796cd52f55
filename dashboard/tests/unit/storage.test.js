import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage, readSites, readJson, writeText, KEYS } from '../../src/storage.js';
import { FakeStorage } from './helpers/fake-storage.js';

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
