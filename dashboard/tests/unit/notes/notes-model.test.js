import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  toNoteList, selectNotes, mergeNotes, upsertNote, removeNote, noteProblem, parseNotesFile, buildNotesFile,
  MAX_IMPORT_NOTES, MAX_NOTES_FILE_BYTES,
  buildMarks, periodRange, rangeOfDaily, NotesFileError,
} from '../../../src/notes/notes-model.js';
import { each } from '../helpers/each.js';

const note = (id, date, siteId = 's1', text = `text ${id}`) => ({ id, siteId, date, text });

test('stored values: only whole notes are read, anything else is no notes', () => {
  each([
    { name: 'not a list', value: { id: 'a' }, want: [] },
    { name: 'null (damaged JSON reads as null)', value: null, want: [] },
    { name: 'good notes, text trimmed', value: [{ ...note('a', '2026-11-01'), text: ' hi ' }], want: [{ ...note('a', '2026-11-01'), text: 'hi' }] },
    { name: 'bad records skipped', value: [null, 7, note('', '2026-11-01'), note('b', '2026-02-30'), { ...note('c', '2026-11-01'), text: '' }, { ...note('d', '2026-11-01'), siteId: 3 }, note('e', '2026-11-02')], want: [note('e', '2026-11-02')] },
    { name: 'text over 280 characters', value: [{ ...note('a', '2026-11-01'), text: 'x'.repeat(281) }], want: [] },
    { name: '280 emoji are 280 characters', value: [{ ...note('a', '2026-11-01'), text: '😀'.repeat(280) }], want: [{ ...note('a', '2026-11-01'), text: '😀'.repeat(280) }] },
  ], (c) => assert.deepEqual(toNoteList(c.value), c.want));
});

test('selecting: this site and all sites, within the period, by date', () => {
  const list = [note('late', '2026-11-30'), note('all', '2026-11-10', '*'), note('other', '2026-11-15', 's2'),
    note('early', '2026-10-31'), note('first', '2026-11-01'), note('same-day', '2026-11-30')];
  each([
    { name: 'period of s1', args: ['s1', '2026-11-01', '2026-11-30'], want: ['first', 'all', 'late', 'same-day'] },
    { name: 'period of s2', args: ['s2', '2026-11-01', '2026-11-30'], want: ['all', 'other'] },
    { name: 'no period: every note of the site', args: ['s1', null, null], want: ['early', 'first', 'all', 'late', 'same-day'] },
    { name: 'removed site: only notes for all', args: ['gone', '2026-11-01', '2026-11-30'], want: ['all'] },
  ], (c) => assert.deepEqual(selectNotes(list, ...c.args).map((n) => n.id), c.want));
});

test('editing and merging keep order and replace by id', () => {
  const list = [note('a', '2026-11-01'), note('b', '2026-11-02')];
  assert.deepEqual(upsertNote(list, note('a', '2026-11-05')).map((n) => [n.id, n.date]), [['a', '2026-11-05'], ['b', '2026-11-02']]);
  assert.deepEqual(upsertNote(list, note('c', '2026-11-03')).map((n) => n.id), ['a', 'b', 'c']);
  assert.deepEqual(removeNote(list, 'a').map((n) => n.id), ['b']);
  assert.deepEqual(mergeNotes(list, [note('b', '2026-12-01', '*'), note('d', '2026-11-04')]),
    [note('a', '2026-11-01'), note('b', '2026-12-01', '*'), note('d', '2026-11-04')]);
  assert.deepEqual(list.map((n) => n.id), ['a', 'b'], 'the stored list is not changed in place');
});

test('merging 20,000 notes into 20,000 gives what one note at a time gave', () => {
  const stored = Array.from({ length: 20000 }, (_, i) => note(`s${i}`, '2026-11-01'));
  const incoming = Array.from({ length: 20000 }, (_, i) => note(i % 2 ? `s${i}` : `new${i}`, '2026-11-02'));
  const merged = mergeNotes(stored, incoming);
  assert.equal(merged.length, 30000);
  assert.deepEqual(merged.slice(0, 4).map((n) => [n.id, n.date]), [['s0', '2026-11-01'], ['s1', '2026-11-02'], ['s2', '2026-11-01'], ['s3', '2026-11-02']]);
  assert.deepEqual(merged.slice(20000, 20002).map((n) => n.id), ['new0', 'new2'], 'new ones join in file order');
  const small = incoming.slice(0, 300);
  assert.deepEqual(mergeNotes(stored.slice(0, 300), small), small.reduce(upsertNote, stored.slice(0, 300)));
});

test('what the form refuses', () => {
  each([
    { date: '', text: 'x', want: 'Choose a date.' },
    { date: '2026-11-31', text: 'x', want: 'Choose a date.' },
    { date: '2026-11-30', text: '  \n ', want: 'Write a short text.' },
    { date: '2026-11-30', text: 'y'.repeat(281), want: 'Keep the text to 280 characters.' },
    { date: '2026-11-30', text: ` ${'y'.repeat(280)} `, want: null },
  ], (c) => assert.equal(noteProblem(c), c.want));
});

test('a notes file round-trips, and a bad one is refused whole with its reason', () => {
  const list = [note('a', '2026-11-01'), note('b', '2026-11-02', '*')];
  assert.deepEqual(parseNotesFile(buildNotesFile(list)), list);
  assert.deepEqual(parseNotesFile(JSON.stringify(list)), list, 'a bare list is taken');
  each([
    { name: 'not JSON', text: '{"kind":', want: 'This file is not a notes file: it is not JSON.' },
    { name: 'other JSON', text: '{"pages":[]}', want: 'This file is not a notes file.' },
    { name: 'a bad entry', text: JSON.stringify([note('a', '2026-11-01'), { id: 'b' }]), want: 'This notes file is damaged: entry 2 is not a note.' },
    { name: 'an id twice', text: JSON.stringify([note('a', '2026-11-01'), note('a', '2026-11-02')]), want: 'This notes file is damaged: an id is used twice.' },
    { name: 'too many notes', text: JSON.stringify(Array.from({ length: MAX_IMPORT_NOTES + 1 }, (_, i) => note(`n${i}`, '2026-11-01'))),
      want: 'This notes file holds 20,001 notes; at most 20,000 can be imported at once.' },
    { name: 'too large', text: `[${' '.repeat(MAX_NOTES_FILE_BYTES)}]`, want: 'This file is larger than a notes file can be (5 MB at most).' },
  ], (c) => assert.throws(() => parseNotesFile(c.text), (err) => err instanceof NotesFileError && err.message === c.want));
});

test('markers: one per labelled day, texts of one day together, days off the axis left out', () => {
  const labels = ['2026-11-29', '2026-11-30', '2026-12-01'];
  const notes = [note('a', '2026-11-30'), note('b', '2026-11-28'), note('c', '2026-11-30'), note('d', '2026-12-01')];
  assert.deepEqual(buildMarks(notes, labels), [
    { date: '2026-11-30', index: 1, texts: ['text a', 'text c'] },
    { date: '2026-12-01', index: 2, texts: ['text d'] },
  ]);
});

test('the period as days', () => {
  each([
    { args: ['7d', '2026-12-01'], want: { from: '2026-11-25', to: '2026-12-01' } },
    { args: ['30d', '2026-03-01'], want: { from: '2026-01-31', to: '2026-03-01' } },
    { args: ['90d', '2026-12-01'], want: { from: '2026-09-03', to: '2026-12-01' } },
    { args: ['thismonth', '2026-12-01'], want: { from: '2026-12-01', to: '2026-12-01' } },
    { args: ['lastmonth', '2026-01-15'], want: { from: '2025-12-01', to: '2025-12-31' } },
    { args: ['custom', '2026-12-01', '2026-10-01', '2026-10-09'], want: { from: '2026-10-01', to: '2026-10-09' } },
    { args: ['custom', '2026-12-01', '', '2026-10-09'], want: null },
    { args: ['bogus', '2026-12-01'], want: { from: '2026-11-02', to: '2026-12-01' } },
  ], (c) => assert.deepEqual(periodRange(...c.args), c.want));
  assert.deepEqual(rangeOfDaily([{ day: '2026-11-01' }, { day: '2026-11-03' }]), { from: '2026-11-01', to: '2026-11-03' });
  assert.equal(rangeOfDaily([{ day: 'Mon' }]), null);
});
