// The Overview's notes: "+ Note" with its small form, the list of the period's notes under the
// chart, and their markers on the chart. Written once with the frame; the list and the markers
// are drawn again whenever the figures or the notes change.
import { esc } from '../../ui/format.js';
import { setLineMarks } from '../../ui/charts.js';
import { readNotes, saveNote, deleteNote } from '../../notes/notes-store.js';
import { selectNotes, buildMarks, ALL_SITES, MAX_NOTE_LENGTH } from '../../notes/notes-model.js';
import { isDay, localDay } from '../../lib/days.js';
import { tHtml, texts } from '../../i18n/i18n.js';
import { formatDay } from '../../i18n/formats.js';

export const NOTE_TEXTS = texts({
  empty: 'notes.empty',
  confirmDelete: 'notes.confirmDelete',
});

// container -> { siteId, labels, chartId } of the figures shown now.
const scopes = new WeakMap();

export function notesMarkup() {
  return '<section class="vlt-notes-card" aria-labelledby="vlt-notes-title">'
    + `<div class="vlt-notes-head"><h3 id="vlt-notes-title">${tHtml('notes.title')}</h3><div class="vlt-notes-actions">`
    + `<button type="button" id="vlt-note-add" class="vlt-btn vlt-btn-ghost" aria-expanded="false" aria-controls="vlt-note-form">${tHtml('notes.add')}</button>`
    + `<button type="button" id="vlt-report-btn" class="vlt-btn vlt-btn-ghost">${tHtml('report.save')}</button></div></div>`
    + `<form id="vlt-note-form" class="vlt-note-form" aria-label="${tHtml('notes.form')}" hidden novalidate>`
    + `<div class="vlt-note-fields"><label class="vlt-filter-label" for="vlt-note-date">${tHtml('chart.date')}</label>`
    + '<input type="date" id="vlt-note-date" required>'
    + `<label class="vlt-filter-label" for="vlt-note-text">${tHtml('clicks.text')}</label>`
    + `<input type="text" id="vlt-note-text" maxlength="${MAX_NOTE_LENGTH}" required autocomplete="off">`
    + `<label class="vlt-note-all"><input type="checkbox" id="vlt-note-all"> ${tHtml('notes.allSites')}</label></div>`
    + `<div class="vlt-note-buttons"><button type="submit" id="vlt-note-save" class="vlt-btn vlt-btn-primary">${tHtml('notes.save')}</button>`
    + `<button type="button" id="vlt-note-cancel" class="vlt-btn vlt-btn-ghost">${tHtml('addSite.cancel')}</button></div>`
    + '<p id="vlt-note-error" class="vlt-note-error" role="alert"></p></form>'
    + '<p id="vlt-report-status" class="vlt-field-hint" role="status"></p>'
    + '<ul id="vlt-notes-list" class="vlt-notes-list"></ul></section>';
}

// The period's days from the chart's labels; with labels that are not days, every note of the site.
export function periodNotes(siteId, labels) {
  const first = labels[0];
  const last = labels[labels.length - 1];
  const dated = isDay(first) && isDay(last);
  return selectNotes(readNotes(), siteId, dated ? first : null, dated ? last : null);
}

function noteItem(n) {
  const scope = n.siteId === ALL_SITES ? `<span class="vlt-note-scope">${tHtml('notes.allSites')}</span>` : '';
  return `<li class="vlt-note" data-note-id="${esc(n.id)}"><time datetime="${esc(n.date)}">${esc(formatDay(n.date))}</time>`
    + `<span class="vlt-note-text">${esc(n.text)}</span>${scope}<span class="vlt-note-tools">`
    + `<button type="button" class="vlt-btn vlt-btn-ghost vlt-btn-sm" data-note-edit="${esc(n.id)}">${tHtml('notes.edit')}</button>`
    + `<button type="button" class="vlt-btn vlt-btn-ghost vlt-btn-sm" data-note-delete="${esc(n.id)}">${tHtml('notes.delete')}</button>`
    + '</span></li>';
}

// Writes the list for these figures; -> the chart's markers.
export function showNotes(container, { siteId, labels, chartId }) {
  scopes.set(container, { siteId, labels, chartId });
  const notes = periodNotes(siteId, labels);
  const list = container.querySelector('#vlt-notes-list');
  if (list) list.innerHTML = notes.length ? notes.map(noteItem).join('') : `<li class="vlt-notes-empty">${tHtml('notes.empty')}</li>`;
  return buildMarks(notes, labels);
}

function redraw(container) {
  const scope = scopes.get(container);
  if (scope) setLineMarks(scope.chartId, showNotes(container, scope));
}

function openForm(els, note) {
  els.form.hidden = false;
  els.form.dataset.noteId = note ? note.id : '';
  els.date.value = note ? note.date : localDay();
  els.text.value = note ? note.text : '';
  els.all.checked = !!note && note.siteId === ALL_SITES;
  els.error.textContent = '';
  els.add.setAttribute('aria-expanded', 'true');
  els.text.focus();
}

function closeForm(els) {
  els.form.hidden = true;
  els.form.dataset.noteId = '';
  els.error.textContent = '';
  els.add.setAttribute('aria-expanded', 'false');
}

// Once per written frame: the listeners live on the frame's own elements.
export function bindNotes(container, { onReport } = {}) {
  const q = (id) => container.querySelector('#' + id);
  const els = {
    add: q('vlt-note-add'), form: q('vlt-note-form'), date: q('vlt-note-date'), text: q('vlt-note-text'),
    all: q('vlt-note-all'), error: q('vlt-note-error'), list: q('vlt-notes-list'),
  };
  if (!els.add || !els.form) return;
  els.add.addEventListener('click', () => openForm(els, null));
  q('vlt-note-cancel').addEventListener('click', () => closeForm(els));
  els.form.addEventListener('submit', (e) => {
    e.preventDefault();
    const scope = scopes.get(container);
    if (!scope) return;
    const id = els.form.dataset.noteId || '';
    try {
      saveNote({ id, siteId: els.all.checked ? ALL_SITES : scope.siteId, date: els.date.value, text: els.text.value });
    } catch (err) {
      els.error.textContent = err.message;
      return;
    }
    closeForm(els);
    redraw(container);
  });
  els.list.addEventListener('click', (e) => {
    const edit = e.target.closest('[data-note-edit]');
    const del = e.target.closest('[data-note-delete]');
    if (edit) {
      const note = readNotes().find((n) => n.id === edit.dataset.noteEdit);
      if (note) openForm(els, note);
    } else if (del && globalThis.confirm(NOTE_TEXTS.confirmDelete)) {
      deleteNote(del.dataset.noteDelete);
      if (els.form.dataset.noteId === del.dataset.noteDelete) closeForm(els);
      redraw(container);
    }
  });
  const report = q('vlt-report-btn');
  if (report && onReport) report.addEventListener('click', () => onReport(report, q('vlt-report-status')));
}
