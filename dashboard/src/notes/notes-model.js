// Notes on the timeline: a day and a short text, for one site or for all of them. Pure: checking,
// filtering, editing and merging lists of notes, and the notes file.
import { isDay, toDayNumber, toDayText, firstOfMonth } from '../lib/days.js';
import { t } from '../i18n/i18n.js';
import { fmtNumber } from '../i18n/formats.js';

export const ALL_SITES = '*';
export const MAX_NOTE_LENGTH = 280;
export const NOTES_FILE_KIND = 'veltrano-notes';
// What one import takes: a file above either limit is refused before anything is changed. Local
// storage holds about 5 MB for everything; 20,000 notes of full length fill it.
export const MAX_NOTES_FILE_BYTES = 5_000_000;
export const MAX_IMPORT_NOTES = 20_000;
// The message saying so.
export const NOTES_FILE_TOO_LARGE = 'notes.tooLarge';

// A note's text as kept: white space around it trimmed; '' when there is nothing to keep.
export function cleanNoteText(text) {
  return String(text ?? '').trim();
}

// Why a note cannot be kept, in the words shown to the user; null when it can.
export function noteProblem({ date, text }) {
  if (!isDay(date)) return t('notes.noDate');
  const clean = cleanNoteText(text);
  if (!clean) return t('notes.noText');
  if (Array.from(clean).length > MAX_NOTE_LENGTH) return t('notes.tooLong', { max: MAX_NOTE_LENGTH });
  return null;
}

// A stored or imported record as a note, or null when it is not one.
export function toNote(raw) {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const { id, siteId, date, text } = raw;
  if (typeof id !== 'string' || id === '' || typeof siteId !== 'string' || siteId === '') return null;
  if (typeof text !== 'string' || noteProblem({ date, text })) return null;
  return { id, siteId, date, text: cleanNoteText(text) };
}

// The stored value as a list; anything unreadable counts as no notes (the caller keeps the text).
export function toNoteList(value) {
  if (!Array.isArray(value)) return [];
  return value.map(toNote).filter(Boolean);
}

const byDate = (a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0);

// Notes of one site (and those for all sites) within from..to (days, inclusive; either may be
// absent), oldest first; notes of one day keep the order they were written in.
export function selectNotes(list, siteId, from, to) {
  return list
    .filter((n) => n.siteId === ALL_SITES || n.siteId === siteId)
    .filter((n) => (!from || n.date >= from) && (!to || n.date <= to))
    .sort(byDate);
}

export function upsertNote(list, note) {
  const at = list.findIndex((n) => n.id === note.id);
  if (at < 0) return [...list, note];
  return list.map((n, i) => (i === at ? note : n));
}

export function removeNote(list, id) {
  return list.filter((n) => n.id !== id);
}

// Imported notes replace stored ones of the same id and join the rest; stored order is kept.
// One pass over both lists, whatever their lengths.
export function mergeNotes(list, incoming) {
  const merged = [...list];
  const at = new Map();
  merged.forEach((n, i) => { if (!at.has(n.id)) at.set(n.id, i); });
  for (const note of incoming) {
    if (at.has(note.id)) merged[at.get(note.id)] = note;
    else at.set(note.id, merged.push(note) - 1);
  }
  return merged;
}

export class NotesFileError extends Error {}

// The text of a notes file: an object naming its kind, with the list.
export function buildNotesFile(list) {
  return JSON.stringify({ kind: NOTES_FILE_KIND, notes: list }, null, 2);
}

// The notes a file holds. The file is refused whole, with a sentence for the user, when it is
// not JSON, not a notes file, or holds any record that is not a note: a half import would be
// hard to tell from a whole one. A bare list of notes is taken too.
export function parseNotesFile(text) {
  const source = String(text);
  if (source.length > MAX_NOTES_FILE_BYTES) throw new NotesFileError(t(NOTES_FILE_TOO_LARGE));
  let value;
  try {
    value = JSON.parse(source);
  } catch {
    throw new NotesFileError(t('notes.notJson'));
  }
  const list = Array.isArray(value) ? value : value && value.kind === NOTES_FILE_KIND ? value.notes : null;
  if (!Array.isArray(list)) throw new NotesFileError(t('notes.notNotes'));
  if (list.length > MAX_IMPORT_NOTES) {
    throw new NotesFileError(t('notes.tooMany', { count: fmtNumber(list.length), max: fmtNumber(MAX_IMPORT_NOTES) }));
  }
  const notes = list.map(toNote);
  const bad = notes.findIndex((n) => !n);
  if (bad >= 0) throw new NotesFileError(t('notes.badEntry', { entry: bad + 1 }));
  const ids = new Set(notes.map((n) => n.id));
  if (ids.size !== notes.length) throw new NotesFileError(t('notes.twiceId'));
  return notes;
}

// The period as inclusive days from the first and last day of a daily series; null when they
// are not dates.
export function rangeOfDaily(daily) {
  if (!Array.isArray(daily) || !daily.length) return null;
  const from = daily[0] && daily[0].day;
  const to = daily[daily.length - 1] && daily[daily.length - 1].day;
  return isDay(from) && isDay(to) ? { from, to } : null;
}

// A period key as inclusive days, counted back from `today`; null for a custom range without
// readable dates. Unknown keys are 30 days, as the sites read them.
export function periodRange(period, today, dateFrom, dateTo) {
  if (!isDay(today)) return null;
  const t = toDayNumber(today);
  const [y, m] = today.split('-').map(Number);
  switch (period) {
    case '7d': return { from: toDayText(t - 6), to: today };
    case '90d': return { from: toDayText(t - 89), to: today };
    case 'thismonth': return { from: toDayText(firstOfMonth(y, m - 1)), to: today };
    case 'lastmonth': return { from: toDayText(firstOfMonth(y, m - 2)), to: toDayText(firstOfMonth(y, m - 1) - 1) };
    case 'custom': return isDay(dateFrom) && isDay(dateTo) ? { from: dateFrom, to: dateTo } : null;
    default: return { from: toDayText(t - 29), to: today };
  }
}

// Markers for a line chart whose x labels are days: one per day that has notes, its texts joined.
export function buildMarks(notes, labels) {
  const byDay = new Map();
  for (const n of notes) {
    const index = labels.indexOf(n.date);
    if (index < 0) continue;
    const mark = byDay.get(n.date) || { date: n.date, index, texts: [] };
    mark.texts.push(n.text);
    byDay.set(n.date, mark);
  }
  return [...byDay.values()];
}

// What the chat's model is told: the day and the text, nothing about storage.
export function toContextNotes(notes) {
  return notes.map((n) => ({ date: n.date, text: n.text }));
}

// A note id: time and randomness, unique enough for one user's notes across devices.
export function newNoteId(now = Date.now(), random = Math.random) {
  return `n${now.toString(36)}${Math.floor(random() * 36 ** 6).toString(36).padStart(6, '0')}`;
}
