// Loading the shared record at start-up: stored values, defaults, damaged storage, the serving site.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import { createState, loadStoredSites, activeSite, activeSiteUrl } from '../../../src/store/state.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { each } from '../helpers/each.js';

// The active site's password as a read would take it.
const activeCredentials = (s) => String(activeSite(s)?.credentials || '');

let store;
beforeEach(() => {
  store = new FakeStorage();
  useStorage(store);
});

test('damaged site list and provider record read as absent and stay stored', () => {
  const cases = [
    { name: 'not JSON', sites: '[{"id":', provider: '{oops' },
    { name: 'JSON of the wrong shape', sites: '{"id":"a"}', provider: '[1,2]' },
    { name: 'the text null', sites: 'null', provider: 'null' },
  ];
  each(cases, (c) => {
    store.setItem(KEYS.sites, c.sites);
    store.setItem(KEYS.aiProvider, c.provider);
    const s = createState();
    loadStoredSites({}, s);
    assert.deepEqual(s.sites, [], c.name);
    assert.equal(s.aiProvider, null, c.name);
    assert.equal(store.getItem(KEYS.sites), c.sites, c.name + ': not erased');
    assert.equal(store.getItem(KEYS.aiProvider), c.provider, c.name + ': not erased');
  });
});

test('loading: stored values, defaults, and the first site when the active id names none', () => {
  store.setItem(KEYS.sites, JSON.stringify([
    { id: 'a', label: 'A', siteUrl: 'https://a.example', credentials: 'YTpi' },
    { id: 'b', label: 'B', siteUrl: 'https://b.example', credentials: '' },
  ]));
  store.setItem(KEYS.active, 'gone');
  store.setItem(KEYS.period, 'custom');
  store.setItem(KEYS.dateFrom, '2024-02-01');
  store.setItem(KEYS.dateTo, '2024-02-10');
  store.setItem(KEYS.aiProvider, JSON.stringify({ endpoint: 'e', voiceSpeed: 0, voiceLang: '' }));
  const s = createState();
  s.cache['x'] = 1;
  loadStoredSites({}, s);
  assert.equal(s.activeId, 'a');
  assert.equal(store.getItem(KEYS.active), 'gone', 'the fallback is not saved');
  assert.equal(activeSiteUrl(s), 'https://a.example');
  assert.equal(activeCredentials(s), 'YTpi');
  assert.deepEqual([s.period, s.dateFrom, s.dateTo], ['custom', '2024-02-01', '2024-02-10']);
  assert.deepEqual(s.aiProvider, {
    endpoint: 'e', voiceSpeed: 1, voiceLang: 'en-US', voiceInput: false, voiceOutput: false, autoSpeak: false,
  });
  assert.deepEqual(s.cache, {});

  const empty = createState();
  store.map.clear();
  loadStoredSites({}, empty);
  assert.deepEqual([empty.period, activeSiteUrl(empty), empty.activeId, empty.aiProvider], ['30d', '', '', null]);
});

test('auto-registration of the serving site', () => {
  const cfg = { autoSiteUrl: 'https://blog.example/', nonce: 'n', autoLabel: 'My Blog', appUrl: 'https://blog.example/app/' };
  const cases = [
    { name: 'no sites: stored first, active, no credentials', stored: [],
      check: (s) => {
        assert.equal(s.sites.length, 1);
        assert.deepEqual({ ...s.sites[0], id: 'x' },
          { id: 'x', label: 'My Blog', siteUrl: 'https://blog.example', appUrl: 'https://blog.example/app/', credentials: '' });
        assert.equal(s.activeId, s.sites[0].id);
        assert.equal(store.getItem(KEYS.active), s.sites[0].id);
      } },
    { name: 'stored with a trailing "/": found, not added', stored: [
      { id: 'o', siteUrl: 'https://x.example' }, { id: 'k', siteUrl: 'https://blog.example/' }],
      check: (s) => { assert.equal(s.sites.length, 2); assert.equal(s.activeId, 'k'); } },
    { name: 'stored in other letter case: a second entry at the front', stored: [{ id: 'k', siteUrl: 'https://Blog.example' }],
      check: (s) => { assert.equal(s.sites.length, 2); assert.equal(s.sites[0].siteUrl, 'https://blog.example'); } },
  ];
  each(cases, (c) => {
    store.map.clear();
    store.setItem(KEYS.sites, JSON.stringify(c.stored));
    const s = createState();
    loadStoredSites(cfg, s);
    c.check(s);
    assert.deepEqual(JSON.parse(store.getItem(KEYS.sites)).length, s.sites.length, c.name + ': list saved');
  });
  store.map.clear();
  const s = createState();
  loadStoredSites({ autoSiteUrl: 'https://blog.example' }, s);
  assert.deepEqual(s.sites, [], 'without a nonce nothing is registered');
  loadStoredSites({ autoSiteUrl: 'https://blog.example', nonce: 'n' }, s);
  assert.equal(s.sites[0].label, 'blog.example', 'label falls back to the host name');
});
