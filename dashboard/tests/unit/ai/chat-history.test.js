import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import {
  toSiteKey, getChatHistoryKey, loadChatHistory, saveChatHistory, appendChatRecord, clearChatHistory,
  limitMessage, cutNote, MESSAGE_CHAR_LIMIT, HISTORY_CHAR_LIMIT,
} from '../../../src/ai/chat-history.js';

let storage;
beforeEach(() => {
  storage = new FakeStorage();
  useStorage(storage);
});

const SITE = 'https://shop.example:8443/blog';
const KEY = 'vlt_chat_https___shop_example_8443_blog';
const msgs = (n, from = 0) => Array.from({ length: n }, (_, i) => ({ role: i % 2 ? 'ai' : 'user', text: `m${from + i}` }));

test('history key: every non-alphanumeric character becomes "_", case kept', () => {
  for (const [url, want] of [
    [SITE, KEY],
    ['', 'vlt_chat_global'],
    [undefined, 'vlt_chat_global'],
    ['HTTP://Ünï.example', 'vlt_chat_HTTP____n__example'],
  ]) assert.equal(getChatHistoryKey(url), want, String(url));
  assert.equal(toSiteKey(''), 'global');
});

test('damaged histories read as empty and stay stored until the next write', () => {
  for (const stored of ['{not json', '{"a":1}', '"text"', 'null']) {
    storage.setItem(KEY, stored);
    assert.deepEqual(loadChatHistory(SITE), [], stored);
    assert.equal(storage.getItem(KEY), stored, 'not erased by reading');
  }
  storage.setItem(KEY, JSON.stringify([{ role: 'user', text: 'ok' }, null, { role: 'ai' }, { role: 'ai', text: 'fine', x: 1 }]));
  assert.deepEqual(loadChatHistory(SITE), [{ role: 'user', text: 'ok' }, { role: 'ai', text: 'fine' }], 'broken records skipped');
});

test('store keeps the last 100', () => {
  assert.equal(saveChatHistory(SITE, msgs(101)), true);
  const stored = JSON.parse(storage.getItem(KEY));
  assert.equal(stored.length, 100);
  assert.equal(stored[0].text, 'm1');
  assert.equal(stored[99].text, 'm100');
});

test('a late answer is appended to what the site has stored now', () => {
  saveChatHistory(SITE, [{ role: 'user', text: 'first question' }]);
  // a newer drawing stored its own question meanwhile
  appendChatRecord(SITE, { role: 'user', text: 'second question' });
  appendChatRecord(SITE, { role: 'ai', text: 'answer to the first' });
  assert.deepEqual(loadChatHistory(SITE).map((r) => r.text), ['first question', 'second question', 'answer to the first']);
  appendChatRecord('https://other.example', { role: 'ai', text: 'elsewhere' });
  assert.equal(loadChatHistory(SITE).length, 3, 'other sites untouched');
  saveChatHistory(SITE, msgs(100));
  appendChatRecord(SITE, { role: 'ai', text: 'new' });
  const list = loadChatHistory(SITE);
  assert.equal(list.length, 100);
  assert.equal(list[99].text, 'new');
  storage.setItem(KEY, '{broken');
  appendChatRecord(SITE, { role: 'ai', text: 'after damage' });
  assert.deepEqual(loadChatHistory(SITE), [{ role: 'ai', text: 'after damage' }], 'damage is replaced on the next store');
});

test('a full storage refuses quietly; clearing removes only that site', () => {
  useStorage(new FakeStorage({}, 50));
  assert.equal(appendChatRecord(SITE, { role: 'ai', text: 'x'.repeat(100) }), false);
  useStorage(storage);
  saveChatHistory(SITE, msgs(2));
  saveChatHistory('', msgs(1));
  clearChatHistory(SITE);
  assert.equal(storage.getItem(KEY), null);
  assert.equal(loadChatHistory('').length, 1);
});

test('an oversized message is cut with a note, and a site history keeps within its limit', () => {
  const long = 'a'.repeat(MESSAGE_CHAR_LIMIT - 1) + '😀' + 'b'.repeat(5000);
  const cut = limitMessage(long);
  assert.equal(cut, 'a'.repeat(MESSAGE_CHAR_LIMIT - 1) + '\n\n' + cutNote(long.length), 'never half a character pair');
  assert.match(cut, /\[This message was 25,001 characters long: only its first 20,000 are shown and kept\.\]$/);
  assert.equal(limitMessage(cut), cut, 'cut once');
  assert.equal(limitMessage('short'), 'short');

  appendChatRecord(SITE, { role: 'ai', text: 'x'.repeat(1000000) });
  const [stored] = JSON.parse(storage.getItem(KEY));
  assert.ok(stored.text.length < MESSAGE_CHAR_LIMIT + 200 && stored.text.endsWith(cutNote(1000000)), 'stored cut, with its note');

  const big = Array.from({ length: 30 }, (_, i) => ({ role: 'ai', text: String(i % 10).repeat(MESSAGE_CHAR_LIMIT) }));
  saveChatHistory(SITE, big);
  const kept = JSON.parse(storage.getItem(KEY));
  assert.ok(kept.reduce((n, r) => n + r.text.length, 0) <= HISTORY_CHAR_LIMIT);
  assert.equal(kept.length, HISTORY_CHAR_LIMIT / MESSAGE_CHAR_LIMIT, 'the oldest went first');
  assert.deepEqual(kept.at(-1), big.at(-1));

  storage.setItem(KEY, JSON.stringify(big.concat([{ role: 'ai', text: 'y'.repeat(300000) }])));
  const read = loadChatHistory(SITE);
  assert.ok(read.reduce((n, r) => n + r.text.length, 0) <= HISTORY_CHAR_LIMIT, 'a history stored before the limits reads within them');
  assert.ok(read.at(-1).text.endsWith(cutNote(300000)));
});
