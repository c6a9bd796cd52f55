import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dcWrite, dcRead, dcReadEntry, evictOldest, setWithEviction, DC_PREFIX } from '../../../src/store/data-cache.js';
import { FakeStorage } from '../helpers/fake-storage.js';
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
