import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { FakeStorage } from '../helpers/fake-storage.js';
import { useStorage } from '../../../src/store/storage.js';
import { state, createState } from '../../../src/store/state.js';
import { dcWrite, dcReadEntry } from '../../../src/store/data-cache.js';
import { apiGet, peekAnswer, peekSiteAnswer, readAnswer, readSiteAnswer, trySite } from '../../../src/api/cached-reads.js';
import { each } from '../helpers/each.js';

const SITE = 'https://stats.example';
const BASE = `${SITE}/wp-json/vlt/v1/`;
const STORED_AT = 1765800000000;

let storage;
let site;
let answer; // () => response, or throws for no answer
let online;
let sent;

beforeEach(() => {
  storage = new FakeStorage();
  useStorage(storage);
  site = { id: 'stats', siteUrl: SITE, credentials: 'dTpw' };
  Object.assign(state, createState(), { sites: [site], activeId: site.id });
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

// `at: 'now'`: the time of this very read.
test('whether a read gave the site\'s own figures or the stored copy, and from when', async () => {
  await each([
    { name: 'the site answers', answer: good({ n: 2 }), stored: true, want: { data: { n: 2 }, fresh: true, at: 'now' } },
    { name: 'no answer, a stored copy', answer: none, stored: true, want: { data: { n: 1 }, fresh: false, at: STORED_AT } },
    { name: 'offline flag, yet the site answers', answer: good({ n: 3 }), offline: true, stored: true,
      want: { data: { n: 3 }, fresh: true, at: 'now' } },
    { name: 'held in memory, the site down meanwhile', held: { n: 6 }, down: true, stored: true,
      want: { data: { n: 6 }, fresh: false, at: 'now' } },
  ], async (c) => {
    storage = new FakeStorage();
    useStorage(storage);
    state.cache = {};
    state.connState = 'online';
    online = !c.offline;
    if (c.offline) state.connState = 'offline';
    if (c.stored) dcWrite(storage, BASE + 'overview?period=7d', { n: 1 }, STORED_AT);
    const asked = Date.now();
    if (c.held) {
      answer = good(c.held);
      await readAnswer(site, 'overview', { period: '7d' });
      state.connState = 'site-down';
      answer = none;
    } else {
      answer = c.answer;
    }
    const { error, ...got } = await readAnswer(site, 'overview', { period: '7d' });
    assert.equal(error instanceof TypeError, !got.fresh && !c.held, `${c.name}: the site's failure beside its copy`);
    if (c.want.at === 'now') {
      assert.ok(got.at >= asked && got.at <= Date.now(), `${c.name}: the answer's own time`);
      got.at = 'now';
    }
    assert.deepEqual(got, c.want, c.name);
  });
});

test('no answer and nothing stored still fails as before', async () => {
  answer = none;
  await assert.rejects(readAnswer(site, 'overview', { period: '7d' }), TypeError);
});

test('peek: the stored copy with its time, none when memory already holds the answer', () => {
  dcWrite(storage, BASE + 'overview?period=7d', { n: 1 }, STORED_AT);
  assert.deepEqual(peekAnswer(site, 'overview', { period: '7d' }), { data: { n: 1 }, ts: STORED_AT });
  assert.equal(peekAnswer(site, 'overview', { period: '30d' }), null);
  state.cache[BASE + 'overview?period=7d'] = { n: 5 };
  assert.equal(peekAnswer(site, 'overview', { period: '7d' }), null);
  assert.equal(sent.length, 0, 'a peek asks the site nothing');
});

test('own dates go as given even while a custom range is chosen', async () => {
  Object.assign(state, { period: 'custom', dateFrom: '2026-11-01', dateTo: '2026-11-10' });
  answer = good({ n: 4 });
  const params = { period: 'custom', date_from: '2026-10-22', date_to: '2026-10-31' };
  await readAnswer(site, 'overview', params, { ownDates: true });
  await readAnswer(site, 'overview', { period: 'custom' });
  assert.deepEqual(sent, [
    BASE + 'overview?period=custom&date_from=2026-10-22&date_to=2026-10-31',
    BASE + 'overview?period=custom&date_from=2026-11-01&date_to=2026-11-10',
  ]);
  assert.deepEqual(peekAnswer(site, 'overview', params, { ownDates: true }), null, 'now in memory');
});

// Two sites of one page: whatever A holds (its answers, its stored copies, its credentials), a read
// that names B asks B, with B's credentials only, and is never answered with A's figures.
const A = 'https://a.example';
const B = 'https://b.example';
const urlOf = (base, endpoint) => `${base}/wp-json/vlt/v1/${endpoint}?period=7d`;

test('a read for site B never uses site A\'s credentials, memory or stored copy', async () => {
  const siteA = { id: 'a', siteUrl: A, credentials: 'QQ==' };
  const siteB = { id: 'b', siteUrl: B, credentials: 'Qg==' };
  const bare = { id: 'c', siteUrl: 'https://c.example', credentials: '' };
  const candidate = { id: 'n', siteUrl: A, credentials: 'TmV3' }; // A's address, a password typed again
  const bAnswers = { [B]: good({ site: 'B' }), 'https://c.example': good({ site: 'C' }) };
  await each([
    { name: 'the view read: A held in memory', read: () => readAnswer(siteB, 'overview', { period: '7d' }),
      want: { site: 'B' }, sent: [[urlOf(B, 'overview'), 'Basic Qg==']] },
    { name: 'the many-site read: A held in memory', read: () => readSiteAnswer(siteB, 'overview', { period: '7d' }),
      want: { site: 'B' }, sent: [[urlOf(B, 'overview'), 'Basic Qg==']] },
    { name: 'figures alone', read: () => apiGet(siteB, 'overview', { period: '7d' }),
      want: { site: 'B' }, sent: [[urlOf(B, 'overview'), 'Basic Qg==']] },
    { name: 'B without credentials goes without any', read: () => apiGet(bare, 'overview', { period: '7d' }),
      want: { site: 'C' }, sent: [[urlOf('https://c.example', 'overview'), undefined]] },
    { name: 'B down, only A stored: the view read fails', read: () => readAnswer(siteB, 'pages', { period: '7d' }),
      down: true, rejects: TypeError, sent: [[urlOf(B, 'pages'), 'Basic Qg==']] },
    { name: 'B down, only A stored: the many-site read fails', read: () => readSiteAnswer(siteB, 'pages', { period: '7d' }),
      down: true, rejects: TypeError, sent: [[urlOf(B, 'pages'), 'Basic Qg==']] },
    { name: 'the peek at B finds nothing of A', read: async () => [peekAnswer(siteB, 'pages', { period: '7d' }), peekSiteAnswer(siteB, 'overview', { period: '7d' })],
      want: [null, null], sent: [] },
    { name: 'a candidate at A\'s address is tried on the site with its own password, past A\'s answer',
      read: () => trySite(candidate), answers: { [A]: good({ site: 'A, new password' }) },
      want: { site: 'A, new password' }, sent: [[urlOf(A, 'overview'), 'Basic TmV3']] },
  ], async (c) => {
    storage = new FakeStorage();
    useStorage(storage);
    Object.assign(state, { cache: {}, connState: 'online', sites: [siteA, siteB], activeId: 'a' });
    state.cache[urlOf(A, 'overview')] = { site: 'A' };
    dcWrite(storage, urlOf(A, 'pages'), { site: 'A stored' }, STORED_AT);
    dcWrite(storage, urlOf(A, 'overview'), { site: 'A' }, STORED_AT);
    const routes = c.answers || bAnswers;
    const asked = [];
    globalThis.fetch = async (url, init = {}) => {
      asked.push([url, init.headers && init.headers.Authorization]);
      const route = !c.down && routes[new URL(url).origin];
      return route ? route() : none();
    };
    const reading = c.read();
    if (c.rejects) await assert.rejects(reading, c.rejects, c.name);
    else {
      const got = await reading;
      assert.deepEqual(got && 'data' in got ? got.data : got, c.want, c.name);
    }
    assert.deepEqual(asked, c.sent, `${c.name}: what went out`);
    assert.deepEqual(state.cache[urlOf(A, 'overview')], { site: 'A' }, `${c.name}: A's answer in memory stays A's`);
    assert.deepEqual(dcReadEntry(storage, urlOf(A, 'overview')).data, { site: 'A' }, `${c.name}: A's stored copy stays A's`);
  });
});
