// The plugin's own bucket and device words in the page's language; anything else as the site sent it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { bucketWord, deviceWord } from '../../../src/i18n/site-words.js';
import DE from '../../../src/i18n/messages/de.js';
import JA from '../../../src/i18n/messages/ja.js';
import { each } from '../helpers/each.js';

after(() => setLanguage('en'));

const BUCKETS = ['0-10s', '10-30s', '1-3m', '10m+', '1 page', '2 pages', '3-4 pages', '10+ pages'];

test('English writes every known bucket exactly as the plugin sends it', () => {
  setLanguage('en');
  assert.deepEqual(BUCKETS.map(bucketWord), BUCKETS);
  assert.deepEqual(['Desktop', 'Mobile', 'Tablet'].map(deviceWord), ['Desktop', 'Mobile', 'Tablet']);
});

test('German and Japanese write the buckets and devices in their own words', () => {
  each([
    ['de', DE, ['0–10\u00a0s', '10–30\u00a0s', '1–3\u00a0min', 'ab 10\u00a0min', '1 Seite', '2 Seiten', '3–4 Seiten', 'ab 10 Seiten'], ['Computer', 'Smartphone', 'Tablet']],
    ['ja', JA, ['0〜10秒', '10〜30秒', '1〜3分', '10分以上', '1ページ', '2ページ', '3〜4ページ', '10ページ以上'], ['パソコン', 'スマートフォン', 'タブレット']],
  ], ([code, catalog, buckets, devices]) => {
    setLanguage(code, catalog);
    assert.deepEqual(BUCKETS.map(bucketWord), buckets, code);
    assert.deepEqual(['Desktop', 'Mobile', 'Tablet'].map(deviceWord), devices, code);
  });
});

test('a label of another form comes back as sent, as text', () => {
  setLanguage('de', DE);
  each([
    ['<b>x</b>', '<b>x</b>', 'markup stays text for the caller to escape'],
    ['2-5 minutes', '2-5 minutes', 'an unknown form'],
    ['desktop', 'desktop', 'a device name in another case'],
    ['__proto__', '__proto__', 'no inherited name is a device'],
    [undefined, '', 'absent'],
    [7, '7', 'a number'],
  ], ([label, want, name]) => assert.deepEqual([deviceWord(label), bucketWord(label)], [want, want], name));
  assert.equal(bucketWord('<b>1 page</b>'), '<b>1 page</b>', 'only a whole label is read');
});
