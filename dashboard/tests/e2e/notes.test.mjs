// Notes on the Overview's timeline: added, edited and deleted through the list, drawn as chart
// markers, sent to the chat's model with the period's figures, exported and imported.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openSite, openView, readStorage, providerRecord, openChat, ask,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 24, today: '2026-12-01' });

const DAILY = ['2026-11-28', '2026-11-29', '2026-11-30', '2026-12-01'].map((day, i) => ({ day, views: 100 + i }));
const OVERVIEW = { pageviews: 406, sessions: 200, avg_time: 60, bounce_rate: 40, daily: DAILY };

const note = (id, date, text, siteId = 'site-1') => ({ id, siteId, date, text });

const marks = () => t.page.evaluate(() => {
  const m = window.Chart.getChart('c-overview-daily')?.options.plugins.vltNotes?.marks;
  return m ? m.map((x) => [x.date, x.texts]) : null;
});
const listed = () => t.page.locator('#vlt-notes-list .vlt-note').evaluateAll((els) => els.map((el) =>
  [el.querySelector('time').textContent, el.querySelector('.vlt-note-text').textContent]));

async function openOverview(storage = {}) {
  t.site.setData('overview', OVERVIEW);
  await openSite(t, { vlt_period: '7d', ...storage });
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
}

test('a note is added, edited and deleted; the list, the markers and storage follow', async () => {
  // Only the note's question is answered yes (the account sync may ask first).
  const dialogs = [];
  t.page.on('dialog', (d) => {
    dialogs.push(d.message());
    return d.message() === 'Delete this note?' ? d.accept() : d.dismiss();
  });
  await openOverview();
  assert.equal(await t.page.locator('#vlt-notes-list').textContent(), 'No notes for this period.');

  await t.page.click('#vlt-note-add');
  assert.equal(await t.page.inputValue('#vlt-note-date'), await t.page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  }), 'today by default');
  await t.page.fill('#vlt-note-date', '2026-11-29');
  await t.page.fill('#vlt-note-text', 'Launch <b>day</b>');
  await t.page.click('#vlt-note-save');
  await t.page.locator('#vlt-notes-list .vlt-note').waitFor();
  assert.deepEqual(await listed(), [['Nov 29, 2026', 'Launch <b>day</b>']], 'markup in a note is shown as text; the day as a person reads it');
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily').options.plugins.vltNotes.marks.length === 1);
  assert.deepEqual(await marks(), [['2026-11-29', ['Launch <b>day</b>']]]);
  const stored = JSON.parse((await readStorage(t.page)).vlt_notes);
  assert.equal(stored.length, 1);
  assert.deepEqual({ ...stored[0], id: 'x' }, note('x', '2026-11-29', 'Launch <b>day</b>'));

  await t.page.click('[data-note-edit]');
  assert.equal(await t.page.inputValue('#vlt-note-text'), 'Launch <b>day</b>');
  await t.page.fill('#vlt-note-date', '2026-11-30');
  await t.page.fill('#vlt-note-text', 'Launch');
  await t.page.check('#vlt-note-all');
  await t.page.click('#vlt-note-save');
  await t.page.waitForFunction(() => document.querySelector('#vlt-notes-list .vlt-note-text')?.textContent === 'Launch');
  assert.deepEqual(await marks(), [['2026-11-30', ['Launch']]]);
  const edited = JSON.parse((await readStorage(t.page)).vlt_notes);
  assert.deepEqual(edited, [note(stored[0].id, '2026-11-30', 'Launch', '*')], 'same id, all sites');

  await t.page.click('[data-note-delete]');
  await t.page.locator('#vlt-notes-list .vlt-notes-empty').waitFor();
  assert.deepEqual(dialogs.filter((m) => m.includes('note')), ['Delete this note?']);
  assert.deepEqual(await marks(), []);
  assert.equal((await readStorage(t.page)).vlt_notes, '[]');
});

test('the form refuses an empty text and a text over 280 characters, keeping nothing', async () => {
  await openOverview();
  await t.page.click('#vlt-note-add');
  await t.page.fill('#vlt-note-text', '   ');
  await t.page.click('#vlt-note-save');
  assert.equal(await t.page.textContent('#vlt-note-error'), 'Write a short text.');
  await t.page.evaluate(() => { document.getElementById('vlt-note-text').value = 'x'.repeat(281); });
  await t.page.click('#vlt-note-save');
  assert.equal(await t.page.textContent('#vlt-note-error'), 'Keep the text to 280 characters.');
  assert.equal((await readStorage(t.page)).vlt_notes, undefined);
});

test('only the period\'s notes of this site and of all sites are listed and marked; damaged storage shows none and stays', async () => {
  await openOverview({
    vlt_notes: [
      note('a', '2026-11-28', 'Newsletter'), note('b', '2026-12-01', 'Sale', '*'), note('c', '2026-12-01', 'Banner'),
      note('d', '2026-11-01', 'Too early'), note('e', '2026-11-29', 'Other site', 'site-2'),
    ],
  });
  await t.page.locator('#vlt-notes-list .vlt-note').first().waitFor();
  assert.deepEqual(await listed(), [['Nov 28, 2026', 'Newsletter'], ['Dec 1, 2026', 'Sale'], ['Dec 1, 2026', 'Banner']]);
  assert.deepEqual(await marks(), [['2026-11-28', ['Newsletter']], ['2026-12-01', ['Sale', 'Banner']]]);

  await openOverview({ vlt_notes: '[{"id":' });
  await t.page.locator('#vlt-notes-list .vlt-notes-empty').waitFor();
  assert.deepEqual(await marks(), []);
  assert.equal((await readStorage(t.page)).vlt_notes, '[{"id":', 'kept until the next write');
});

test('the period\'s notes ride along in the chat\'s Data context; without notes the request is unchanged', async () => {
  const notes = [note('a', '2026-11-28', 'Launched the new shop'), note('b', '2026-10-01', 'Long ago')];
  await openChat(t, providerRecord(t.site), { vlt_period: '7d', vlt_notes: notes });
  let sent = t.site.model.waitForRequest('chat/completions');
  await ask(t.page, 'What happened after the launch?', 2);
  let system = (await sent).body.messages[0].content;
  const data = JSON.parse(system.slice(system.indexOf('Data:\n') + 6));
  assert.deepEqual(data.notes, [{ date: '2026-11-28', text: 'Launched the new shop' }]);
  assert.ok(data.overview, 'the site\'s figures are still there');

  await openChat(t, providerRecord(t.site), { vlt_period: '7d' });
  sent = t.site.model.waitForRequest('chat/completions');
  await ask(t.page, 'Any news?', 2);
  system = (await sent).body.messages[0].content;
  assert.equal('notes' in JSON.parse(system.slice(system.indexOf('Data:\n') + 6)), false);
});

test('notes are exported as a file and a file is imported, merged by id; a malformed file changes nothing', async () => {
  const mine = [note('a', '2026-11-28', 'Old text'), note('b', '2026-11-29', 'Kept')];
  const view = await openView(t, 'export', { storage: { vlt_notes: mine } });
  await view.locator('#vlt-notes-export').waitFor();
  const download = t.page.waitForEvent('download');
  await t.page.click('#vlt-notes-export');
  const file = await download;
  assert.equal(file.suggestedFilename(), 'vlt-notes.json');
  const saved = JSON.parse(await (await file.createReadStream()).toArray().then((c) => Buffer.concat(c).toString()));
  assert.deepEqual(saved.notes, mine);

  const upload = (text) => t.page.setInputFiles('#vlt-notes-import', { name: 'notes.json', mimeType: 'application/json', buffer: Buffer.from(text) });
  for (const bad of ['{"notes": [', JSON.stringify({ kind: 'veltrano-notes', notes: [{ id: 'z', siteId: 'site-1', date: '2026-13-01', text: 'x' }] })]) {
    await upload(bad);
    await t.page.waitForFunction(() => document.getElementById('vlt-notes-status').textContent.startsWith('Nothing was imported.'));
    assert.deepEqual(JSON.parse((await readStorage(t.page)).vlt_notes), mine, bad);
  }
  assert.equal(await t.page.textContent('#vlt-notes-status'), 'Nothing was imported. This notes file is damaged: entry 1 is not a note.');

  await upload(JSON.stringify({ kind: 'veltrano-notes', notes: [note('a', '2026-11-28', 'New text'), note('c', '2026-11-30', 'Added', '*')] }));
  await t.page.waitForFunction(() => document.getElementById('vlt-notes-status').textContent === 'Imported 2 notes.');
  assert.deepEqual(JSON.parse((await readStorage(t.page)).vlt_notes),
    [note('a', '2026-11-28', 'New text'), note('b', '2026-11-29', 'Kept'), note('c', '2026-11-30', 'Added', '*')]);
});

test('the chat says what goes with each question; notes kept back stay out of it, and the choice is kept', async () => {
  const notes = [note('a', '2026-11-28', 'Private: salary review'), note('b', '2026-11-30', 'Launch')];
  await openChat(t, providerRecord(t.site), { vlt_period: '7d', vlt_notes: notes });
  const sends = t.page.locator('#vlt-ai-sends-text');
  await t.page.waitForFunction(() => /2 notes/.test(document.getElementById('vlt-ai-sends-text').textContent));
  assert.equal(await sends.textContent(), 'Sent with each question: five summaries of the site\'s figures '
    + '(Overview, Pages, Audience, Referrers, Behavior), 2 notes of this period, and the figures of the compared period.');
  assert.equal(await t.page.isChecked('#vlt-ai-send-notes'), true, 'notes go unless kept back');

  await t.page.uncheck('#vlt-ai-send-notes');
  assert.equal(await sends.textContent(), 'Sent with each question: five summaries of the site\'s figures '
    + '(Overview, Pages, Audience, Referrers, Behavior) and the figures of the compared period.');
  let sent = t.site.model.waitForRequest('chat/completions');
  await ask(t.page, 'What happened after the launch?', 2);
  let body = JSON.stringify((await sent).body);
  assert.doesNotMatch(body, /salary|Launch\b/, 'no note in the request');
  const system = (await sent).body.messages[0].content;
  assert.ok(JSON.parse(system.slice(system.indexOf('Data:\n') + 6)).overview.comparison, 'the compared period, as said');
  assert.equal((await readStorage(t.page)).vlt_ai_send_notes, 'off');

  await t.page.reload();
  await t.page.click('[data-view="ai-chat"]');
  await t.page.locator('#vlt-ai-send-notes').waitFor();
  assert.equal(await t.page.isChecked('#vlt-ai-send-notes'), false, 'kept across a reload');
  await t.page.check('#vlt-ai-send-notes');
  sent = t.site.model.waitForRequest('chat/completions');
  await ask(t.page, 'And now?', 2); // the history replayed holds one answer, and no greeting
  body = (await sent).body.messages[0].content;
  assert.deepEqual(JSON.parse(body.slice(body.indexOf('Data:\n') + 6)).notes.map((n) => n.text), ['Private: salary review', 'Launch']);
});
