import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { FakeStorage } from '../helpers/fake-storage.js';
import { useStorage } from '../../../src/store/storage.js';
import { state, createState } from '../../../src/store/state.js';
import { dcWrite } from '../../../src/store/data-cache.js';
import { peekAnswer, readAnswer } from '../../../src/api/cached-read.js';
import { each } from '../helpers/each.js';

const SITE = 'https://stats.example';
const BASE = `${SITE}/wp-json/vlt/v1/`;
const STORED_AT = 1765800000000;

let storage;
let answer; // () => response, or throws for no answer
let online;
let sent;

beforeEach(() => {
  storage = new FakeStorage();
  useStorage(storage);
  Object.assign(state, createState(), { siteUrl: SITE, credentials: 'dTpw' });
  globalThis.VLT_CONFIG = {};
  online = true;
  sent = [];
  const banner = () => ({ hidden: true, textContent: '' });
  const ids = { 'vlt-banner-offline': banner(), 'vlt-banner-site-down': banner(), 'vlt-banner-site-name': banner() };
  globalThis.document = { getElementById: (id) => ids[id] || null };
  Object.defineProperty(globalThis, 'navigator', { value: { get onLine() { return online; } }, configurable: true });
  globalThis.fetch = async (url) => {
    sent.push(url);
    return answer();
  };
});
afterEach(() => {
  delete globalThis.document;
  delete globalThis.VLT_CONFIG;
});

const good = (data) => () => ({ status: 200, ok: true, json: async () => ({ ok: true, data }) });
const none = () => { throw new TypeError('Failed to fetch'); };

test('whether a read gave the site\'s own figures or the stored copy, and from when', async () => {
  await each([
    { name: 'the site answers', answer: good({ n: 2 }), stored: true, want: { data: { n: 2 }, stale: false, ts: null } },
    { name: 'no answer, a stored copy', answer: none, stored: true, want: { data: { n: 1 }, stale: true, ts: STORED_AT } },
    { name: 'offline flag, yet the site answers', answer: good({ n: 3 }), offline: true, stored: true,
      want: { data: { n: 3 }, stale: false, ts: null } },
  ], async (c) => {
    storage = new FakeStorage();
    useStorage(storage);
    state.cache = {};
    state.connState = 'online';
    online = !c.offline;
    if (c.offline) state.connState = 'offline';
    if (c.stored) dcWrite(storage, BASE + 'overview?period=7d', { n: 1 }, STORED_AT);
    answer = c.answer;
    assert.deepEqual(await readAnswer('overview', { period: '7d' }), c.want);
  });
});

test('no answer and nothing stored still fails as before', async () => {
  answer = none;
  await assert.rejects(readAnswer('overview', { period: '7d' }), TypeError);
});

test('peek: the stored copy with its time, none when memory already holds the answer', () => {
  dcWrite(storage, BASE + 'overview?period=7d', { n: 1 }, STORED_AT);
  assert.deepEqual(peekAnswer('overview', { period: '7d' }), { data: { n: 1 }, ts: STORED_AT });
  assert.equal(peekAnswer('overview', { period: '30d' }), null);
  state.cache[BASE + 'overview?period=7d'] = { n: 5 };
  assert.equal(peekAnswer('overview', { period: '7d' }), null);
  assert.equal(sent.length, 0, 'a peek asks the site nothing');
});

test('own dates go as given even while a custom range is chosen', async () => {
  Object.assign(state, { period: 'custom', dateFrom: '2026-11-01', dateTo: '2026-11-10' });
  answer = good({ n: 4 });
  const params = { period: 'custom', date_from: '2026-10-22', date_to: '2026-10-31' };
  await readAnswer('overview', params, { ownDates: true });
  await readAnswer('overview', { period: 'custom' });
  assert.deepEqual(sent, [
    BASE + 'overview?period=custom&date_from=2026-10-22&date_to=2026-10-31',
    BASE + 'overview?period=custom&date_from=2026-11-01&date_to=2026-11-10',
  ]);
  assert.deepEqual(peekAnswer('overview', params, { ownDates: true }), null, 'now in memory');
});
