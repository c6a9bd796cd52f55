// The notes kept under `vlt_notes`. Every change reads the stored list afresh, so a change made
// in another window since is not written over. Damaged storage reads as no notes and stays as it
// is until the next change writes a list over it.
import { t } from '../i18n/i18n.js';
import { KEYS } from '../store/keys.js';
import { readJson, writeText } from '../store/storage.js';
import {
  toNoteList, upsertNote, removeNote, mergeNotes, noteProblem, cleanNoteText, newNoteId, parseNotesFile,
} from './notes-model.js';

export const NOTES_KEY = KEYS.notes;

export function readNotes() {
  return toNoteList(readJson(NOTES_KEY));
}

function store(list) {
  if (!writeText(NOTES_KEY, JSON.stringify(list))) throw new Error(t('notes.notStored'));
  return list;
}

// -> the note as kept; throws with a sentence for the user when it cannot be kept.
export function saveNote({ id, siteId, date, text }) {
  const problem = noteProblem({ date, text });
  if (problem) throw new Error(problem);
  const note = { id: id || newNoteId(), siteId, date, text: cleanNoteText(text) };
  store(upsertNote(readNotes(), note));
  return note;
}

export function deleteNote(id) {
  store(removeNote(readNotes(), id));
}

// -> how many notes the file held. A file that is refused changes nothing (the error says why).
export function importNotes(fileText) {
  const incoming = parseNotesFile(fileText);
  store(mergeNotes(readNotes(), incoming));
  return incoming.length;
}
