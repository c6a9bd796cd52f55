// The Export view's notes card: all notes as one JSON file, and a file of notes merged back in by id.
import { readNotes, importNotes } from '../../notes/notes-store.js';
import { buildNotesFile, MAX_NOTES_FILE_BYTES, NOTES_FILE_TOO_LARGE } from '../../notes/notes-model.js';
import { t, tHtml } from '../../i18n/i18n.js';

export const NOTES_FILE_NAME = 'vlt-notes.json';

export function notesExportMarkup() {
  return `<div class="vlt-chart-card vlt-export-form vlt-notes-export" style="margin-top:20px"><h3>${tHtml('notes.title')}</h3>`
    + `<div class="vlt-form-row"><button type="button" id="vlt-notes-export" class="vlt-btn vlt-btn-ghost" style="align-self:flex-start">${tHtml('notes.download')}</button></div>`
    + `<div class="vlt-form-row"><label class="vlt-filter-label" for="vlt-notes-import">${tHtml('notes.import')}</label>`
    + '<input type="file" id="vlt-notes-import" accept=".json,application/json"></div>'
    + '<p id="vlt-notes-status" class="vlt-field-hint" role="status" style="margin-top:10px"></p></div>';
}

export function bindNotesExport(container, saveBlob) {
  const status = container.querySelector('#vlt-notes-status');
  const input = container.querySelector('#vlt-notes-import');
  container.querySelector('#vlt-notes-export').addEventListener('click', () => {
    saveBlob(new Blob([buildNotesFile(readNotes())], { type: 'application/json' }), NOTES_FILE_NAME);
    status.textContent = t('export.started');
  });
  input.addEventListener('change', async () => {
    const file = input.files && input.files[0];
    if (!file) return;
    try {
      // Refused before it is read: a huge file would hold the page while it loads.
      if (file.size > MAX_NOTES_FILE_BYTES) throw new Error(t(NOTES_FILE_TOO_LARGE));
      const n = importNotes(await file.text());
      status.textContent = t('notes.imported', { n });
    } catch (err) {
      status.textContent = t('notes.refused', { reason: err.message });
    } finally {
      input.value = ''; // the same file chosen again is read again
    }
  });
}
