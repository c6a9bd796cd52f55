import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dcWrite, dcRead, dcReadEntry, evictOldest, setWithEviction, DC_PREFIX } from '../../../src/store/data-cache.js';
import { FakeStorage, WEBKIT_COST } from '../helpers/fake-storage.js';
import { each } from '../helpers/each.js';

const entry = (ts, d = 'x'.repeat(50)) => JSON.stringify({ ts, d });

test('dcWrite / dcRead round trip with the stored time', () => {
  const s = new FakeStorage();
  dcWrite(s, 'https://a.example/wp-json/vlt/v1/overview?period=7d', { pageviews: 3 }, 1234);
  assert.deepEqual(JSON.parse(s.getItem(DC_PREFIX + 'https://a.example/wp-json/vlt/v1/overview?period=7d')),
    { ts: 1234, d: { pageviews: 3 } });
  assert.deepEqual(dcRead(s, 'https://a.example/wp-json/vlt/v1/overview?period=7d'), { pageviews: 3 });
});

test('dcRead: absent, damaged and null entries give nothing', () => {
  const s = new FakeStorage({ [DC_PREFIX + 'bad']: '{not json', [DC_PREFIX + 'nul']: entry(1, null) });
  each(['missing', 'bad', 'nul'], (key) => assert.equal(dcRead(s, key), undefined, key));
});

test('full storage: the oldest data-cache entries go, the write succeeds, other keys stay', () => {
  const s = new FakeStorage({
    vlt_sites: '[{"id":"a"}]',
    [DC_PREFIX + 'new']: entry(300),
    [DC_PREFIX + 'old']: entry(100),
    [DC_PREFIX + 'mid']: entry(200),
  });
  s.quota = s.used() + 10; // room for nothing new
  assert.equal(dcWrite(s, 'fresh', 'y'.repeat(40), 400), true);
  assert.equal(s.getItem(DC_PREFIX + 'old'), null, 'oldest evicted');
  assert.notEqual(s.getItem(DC_PREFIX + 'new'), null, 'newest kept');
  assert.equal(s.getItem('vlt_sites'), '[{"id":"a"}]', 'non-cache keys untouched');
  assert.equal(dcRead(s, 'fresh'), 'y'.repeat(40));
});

test('damaged entries are evicted before dated ones', () => {
  const s = new FakeStorage({ [DC_PREFIX + 'dated']: entry(1), [DC_PREFIX + 'broken']: 'x'.repeat(70) });
  evictOldest(s, 1);
  assert.equal(s.getItem(DC_PREFIX + 'broken'), null);
  assert.notEqual(s.getItem(DC_PREFIX + 'dated'), null);
});

test('setWithEviction: gives up after one retry, and on errors that are not about quota', () => {
  const tiny = new FakeStorage({ [DC_PREFIX + 'a']: entry(1) }, 10);
  assert.equal(setWithEviction(tiny, 'vlt_big', 'z'.repeat(100)), false, 'still too big after evicting');
  const nothingToEvict = new FakeStorage({ vlt_sites: '[]' }, 20);
  assert.equal(setWithEviction(nothingToEvict, 'k', 'v'.repeat(30)), false);
  assert.equal(nothingToEvict.getItem('vlt_sites'), '[]');
  const broken = { setItem() { throw new TypeError('denied'); }, length: 0, key: () => null };
  assert.equal(setWithEviction(broken, 'k', 'v'), false);
});

// A full cache of two sites; `free` characters are left before the quota.
const A = 'https://a.example/wp-json/vlt/v1/';
const B = 'https://b.example/wp-json/vlt/v1/';
const C = 'https://c.example/wp-json/vlt/v1/';
const FULL = { a1: [A + 'pages?p=1', 100], b0: [B + 'pages?p=0', 50], a2: [A + 'pages?p=2', 200], b1: [B + 'pages?p=1', 300], b2: [B + 'pages?p=2', 400] };
function fullCache(free = 0, extra = {}) {
  const items = { vlt_sites: '[{"id":"keep"}]', ...extra };
  for (const [url, ts] of Object.values(FULL)) items[DC_PREFIX + url] = entry(ts, 'x'.repeat(150));
  const s = new FakeStorage(items);
  s.quota = s.used() + free;
  return s;
}
const left = (s) => Object.entries(FULL).filter(([, [url]]) => s.getItem(DC_PREFIX + url) !== null).map(([n]) => n);

test('cache table: what a write over a full cache keeps and removes', () => {
  each([
    { name: 'room left: nothing removed', free: 10_000, url: A + 'new', size: 150, stored: true, left: ['a1', 'b0', 'a2', 'b1', 'b2'] },
    { name: 'needs one entry: the site\'s own oldest goes, not an older one of another site',
      url: A + 'new', size: 150, stored: true, left: ['b0', 'a2', 'b1', 'b2'] },
    { name: 'a site with nothing cached takes the oldest entry of any site',
      url: C + 'new', size: 150, stored: true, left: ['a1', 'a2', 'b1', 'b2'] },
    { name: 'needs two entries: both of the site\'s own, the other site untouched',
      url: A + 'new', size: 250, stored: true, left: ['b0', 'b1', 'b2'] },
    { name: 'a rewrite of a cached URL only needs its growth: the site\'s oldest goes', url: FULL.b1[0], size: 160, stored: true, left: ['a1', 'a2', 'b1', 'b2'] },
    { name: 'more than half of the cache needed: not stored, nothing removed',
      url: A + 'new', size: 700, stored: false, left: ['a1', 'b0', 'a2', 'b1', 'b2'] },
    { name: 'over 1 MB serialized: not stored even with room, nothing removed',
      free: 3_000_000, url: A + 'huge', size: 1_000_000, stored: false, left: ['a1', 'b0', 'a2', 'b1', 'b2'] },
  ], (c) => {
    const s = fullCache(c.free || 0);
    assert.equal(dcWrite(s, c.url, 'y'.repeat(c.size), 900), c.stored);
    assert.deepEqual(left(s).filter((n) => !(c.stored && FULL[n][0] === c.url)), c.left.filter((n) => !(c.stored && FULL[n][0] === c.url)));
    assert.equal(dcRead(s, c.url), c.stored ? 'y'.repeat(c.size) : (Object.values(FULL).some(([u]) => u === c.url) ? 'x'.repeat(150) : undefined));
    assert.equal(s.getItem('vlt_sites'), '[{"id":"keep"}]');
  });
});

test('a 12 MB answer over nine cached ones: the nine stay, readable offline', () => {
  const items = {};
  for (let i = 0; i < 9; i++) items[DC_PREFIX + A + 'e' + i] = entry(i, 'x'.repeat(400));
  const s = new FakeStorage(items);
  s.quota = s.used() + 100;
  assert.equal(dcWrite(s, A + 'pages', 'z'.repeat(12_000_000)), false);
  for (let i = 0; i < 9; i++) assert.equal(dcRead(s, A + 'e' + i), 'x'.repeat(400), 'e' + i);
});

test('a damaged entry goes before any dated one, whatever its site', () => {
  const s = fullCache(0, { [DC_PREFIX + B + 'broken']: '{'.repeat(260) });
  assert.equal(dcWrite(s, A + 'new', 'y'.repeat(150), 900), true);
  assert.equal(s.getItem(DC_PREFIX + B + 'broken'), null);
  assert.deepEqual(left(s), ['a1', 'b0', 'a2', 'b1', 'b2']);
});

test('dcReadEntry: the payload with its time; entries kept without a readable time still read', () => {
  const s = new FakeStorage();
  dcWrite(s, 'u1', { pageviews: 3 }, 1700000000000);
  s.setItem(DC_PREFIX + 'old', JSON.stringify({ d: { pageviews: 4 } }));
  s.setItem(DC_PREFIX + 'odd', JSON.stringify({ ts: 'yesterday', d: [1] }));
  s.setItem(DC_PREFIX + 'bad', '{');
  each([
    { key: 'u1', want: { data: { pageviews: 3 }, ts: 1700000000000 } },
    { key: 'old', want: { data: { pageviews: 4 }, ts: null } },
    { key: 'odd', want: { data: [1], ts: null } },
    { key: 'bad', want: undefined },
    { key: 'missing', want: undefined },
  ], (c) => assert.deepEqual(dcReadEntry(s, c.key), c.want));
  assert.deepEqual(dcRead(s, 'old'), { pageviews: 4 });
});

// Storage holding `entries` (name -> [ts, characters]) of site A and `extra` keys, with `free` room
// left under the quota.
function roomCase({ entries, extra = {}, free = 0, cost }) {
  const items = { ...extra };
  for (const [name, [ts, size]] of Object.entries(entries)) items[DC_PREFIX + A + name] = entry(ts, 'x'.repeat(size));
  const s = new FakeStorage(items, Infinity, cost);
  s.quota = s.used() + free;
  return s;
}
const cachedLeft = (s, entries) => Object.keys(entries).filter((name) => s.getItem(DC_PREFIX + A + name) !== null);

test('a full storage gives up only what a write needs beyond what it replaces and the room still free', () => {
  const chat = 'vlt_chat_https___a_example';
  each([
    { name: 'a history 10,000 characters longer takes the room of one 50,000-character answer',
      entries: { big: [1, 50_000] }, extra: { [chat]: 'h'.repeat(100_000) }, key: chat, value: 'h'.repeat(110_000),
      stored: true, left: [] },
    { name: 'a notes list one note longer: the oldest small answer goes, not as many as the whole list',
      entries: { e1: [1, 300], e2: [2, 300], e3: [3, 300] }, extra: { vlt_notes: 'n'.repeat(2_000) },
      key: 'vlt_notes', value: 'n'.repeat(2_200), stored: true, left: ['e2', 'e3'] },
    { name: 'a new key 1,000 characters short of the room left takes one answer, not two',
      entries: { e1: [1, 5_000], e2: [2, 5_000], e3: [3, 5_000] }, free: 9_000, key: 'vlt_chat_b', value: 'c'.repeat(10_000),
      stored: true, left: ['e2', 'e3'] },
    { name: 'text outside Latin-1 where the engine keeps it at two bytes: planned at its real size',
      cost: WEBKIT_COST, entries: { e1: [1, 600], e2: [2, 600], e3: [3, 600], e4: [4, 600], e5: [5, 600] },
      key: 'vlt_chat_b', value: '—'.repeat(1_000), stored: true, left: ['e5'] },
    { name: 'the same text where every character counts once: no more goes than that engine needs',
      entries: { e1: [1, 600], e2: [2, 600], e3: [3, 600], e4: [4, 600], e5: [5, 600] },
      key: 'vlt_chat_b', value: '—'.repeat(1_000), stored: true, left: ['e3', 'e4', 'e5'] },
    { name: 'more than the whole cache would free: nothing removed, the old value kept',
      entries: { e1: [1, 300] }, extra: { vlt_notes: 'n'.repeat(1_000) }, key: 'vlt_notes', value: 'n'.repeat(2_000),
      stored: false, left: ['e1'] },
  ], (c) => {
    const s = roomCase(c);
    const before = s.getItem(c.key);
    assert.equal(setWithEviction(s, c.key, c.value), c.stored);
    assert.equal(s.getItem(c.key), c.stored ? c.value : before);
    assert.deepEqual(cachedLeft(s, c.entries), c.left);
    assert.equal(s.getItem('vlt_room_probe'), null, 'the probe is gone');
  });
});
