// The period's notes for the chat: they ride along in the site context only when there are any,
// so a question such as "what happened after the launch?" can be answered.
import { state } from '../store/state.js';
import { readNotes } from './notes-store.js';
import { selectNotes, rangeOfDaily, periodRange, toContextNotes } from './notes-model.js';
import { localDay } from '../lib/days.js';

// The days the site's own overview covers, else the period counted from today.
export function chatPeriodRange(context, { period, dateFrom, dateTo, today }) {
  const overview = context && context.overview;
  return rangeOfDaily(overview && overview.daily) || periodRange(period, today, dateFrom, dateTo);
}

export function withPeriodNotes(context, s = state, today = localDay()) {
  const range = chatPeriodRange(context, { period: s.period, dateFrom: s.dateFrom, dateTo: s.dateTo, today });
  if (!range) return context;
  const notes = selectNotes(readNotes(), s.activeId, range.from, range.to);
  return notes.length ? { ...context, notes: toContextNotes(notes) } : context;
}
