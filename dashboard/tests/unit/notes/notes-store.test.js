import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { readNotes, saveNote, deleteNote, importNotes, NOTES_KEY } from '../../../src/notes/notes-store.js';
import { withPeriodNotes } from '../../../src/notes/chat-notes.js';
import { FakeStorage } from '../helpers/fake-storage.js';

let store;
beforeEach(() => {
  store = new FakeStorage();
  useStorage(store);
});

const note = (id, date, siteId = 's1', text = `text ${id}`) => ({ id, siteId, date, text });

test('damaged storage reads as no notes and is kept until a note is written', () => {
  store.setItem(NOTES_KEY, '[{"id":"a",');
  assert.deepEqual(readNotes(), []);
  assert.throws(() => saveNote({ siteId: 's1', date: 'nope', text: 'x' }), /Choose a date/);
  assert.equal(store.getItem(NOTES_KEY), '[{"id":"a",', 'a refused note writes nothing');
  assert.throws(() => importNotes('{"kind":'), /not JSON/);
  assert.equal(store.getItem(NOTES_KEY), '[{"id":"a",', 'a refused file writes nothing');
  const kept = saveNote({ siteId: 's1', date: '2026-11-01', text: ' Launch ' });
  assert.deepEqual(JSON.parse(store.getItem(NOTES_KEY)), [{ ...kept, text: 'Launch' }]);
});

test('each change reads the stored list afresh, so another window\'s note survives', () => {
  const mine = saveNote({ siteId: 's1', date: '2026-11-01', text: 'mine' });
  store.setItem(NOTES_KEY, JSON.stringify([...JSON.parse(store.getItem(NOTES_KEY)), note('theirs', '2026-11-02')]));
  saveNote({ ...mine, text: 'mine, edited' });
  deleteNote('nothing-of-that-id');
  assert.deepEqual(readNotes().map((n) => n.text), ['mine, edited', 'text theirs']);
  assert.equal(importNotes(JSON.stringify([note('theirs', '2026-11-03')])), 1);
  assert.deepEqual(readNotes().map((n) => [n.id, n.date]), [[mine.id, '2026-11-01'], ['theirs', '2026-11-03']]);
});

test('a full storage is told, not taken for a stored note', () => {
  const full = new FakeStorage({}, 10);
  useStorage(full);
  assert.throws(() => saveNote({ siteId: 's1', date: '2026-11-01', text: 'x' }), /could not be stored/);
});

test('the chat gets the notes of the period its figures cover, only when there are any', () => {
  store.setItem(NOTES_KEY, JSON.stringify([note('a', '2026-11-28'), note('b', '2026-10-01'), note('c', '2026-11-29', 's2')]));
  const s = { activeId: 's1', period: '7d', dateFrom: '', dateTo: '' };
  const context = { overview: { daily: [{ day: '2026-11-25' }, { day: '2026-12-01' }] } };
  assert.deepEqual(withPeriodNotes(context, s, '2026-12-01').notes, [{ date: '2026-11-28', text: 'text a' }]);
  assert.deepEqual(withPeriodNotes({}, s, '2026-12-01').notes, [{ date: '2026-11-28', text: 'text a' }], 'no overview: from today');
  const quiet = { overview: { daily: [{ day: '2026-11-01' }, { day: '2026-11-07' }] } };
  assert.equal(withPeriodNotes(quiet, s, '2026-12-01'), quiet, 'no notes: the context as it was');
});
