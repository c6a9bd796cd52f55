// What each question takes to the model service, said in words, and the notes choice kept.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { readSendNotes, writeSendNotes, describeSends } from '../../../src/ai/chat-sends.js';
import DE from '../../../src/i18n/messages/de.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { each } from '../helpers/each.js';

after(() => setLanguage('en'));

const FIVE = "five summaries of the site's figures (Overview, Pages, Audience, Referrers, Behavior)";

test('the sentence names the summaries, the notes that go and the compared period', () => {
  setLanguage('en');
  each([
    [{ notes: 0, comparing: false }, `Sent with each question: ${FIVE}.`, 'figures alone'],
    [{ notes: 1, comparing: false }, `Sent with each question: ${FIVE} and 1 note of this period.`, 'one note'],
    [{ notes: 3, comparing: true }, `Sent with each question: ${FIVE}, 3 notes of this period, and the figures of the compared period.`, 'all three'],
    [{ notes: 0, comparing: true }, `Sent with each question: ${FIVE} and the figures of the compared period.`, 'no notes, a comparison'],
  ], ([what, want, name]) => assert.equal(describeSends(what), want, name));
  setLanguage('de', DE);
  assert.equal(describeSends({ notes: 2, comparing: true }), 'Mit jeder Frage gesendet: fünf Zusammenfassungen der Zahlen der Website '
    + '(Übersicht, Seiten, Zielgruppe, Verweise, Verhalten), 2 Notizen aus diesem Zeitraum und die Zahlen des Vergleichszeitraums.');
});

test('notes go unless the user kept them back, and the choice is kept', () => {
  const storage = new FakeStorage();
  useStorage(storage);
  assert.equal(readSendNotes(), true, 'nothing chosen yet');
  writeSendNotes(false);
  assert.equal(storage.getItem('vlt_ai_send_notes'), 'off');
  assert.equal(readSendNotes(), false);
  writeSendNotes(true);
  assert.equal(readSendNotes(), true);
});
