import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dcWrite, dcRead, evictOldest, setWithEviction, DC_PREFIX } from '../../src/data-cache.js';
import { FakeStorage } from './helpers/fake-storage.js';
import { each } from './helpers/each.js';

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
