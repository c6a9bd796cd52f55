// Messages reach markup as text: with a catalog whose every message is markup (one the catalog
// check would refuse, set here directly), the markup a view builds holds no element of the catalog's.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import EN from '../../../src/i18n/messages/en.js';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { installMarkup } from '../../../src/views/install/install-model.js';
import { notesExportMarkup } from '../../../src/views/export/export-notes.js';
import { buildChatMarkup, buildSnapshotMarkup, snapshotFailedMarkup } from '../../../src/views/ai-chat/ai-chat-markup.js';
import { buildSnapshotItems } from '../../../src/ai/site-tools.js';
import { buildSettingsForm } from '../../../src/views/ai-settings/ai-settings-form.js';
import { each } from '../helpers/each.js';

after(() => setLanguage('en'));

// Keyed as the bundle looks messages up in source form: by key, and by English text.
const PLANT = '<i class="planted" title="x">{n}</i>"';
const planted = {};
for (const [key, message] of Object.entries(EN)) {
  planted[key] = PLANT;
  planted[typeof message === 'string' ? message : message.other] = PLANT;
}

test('a catalog\'s markup stays text in the markup views build', () => {
  setLanguage('de', planted);
  each([
    { name: 'install', html: () => installMarkup('example.org') },
    { name: 'notes export', html: () => notesExportMarkup() },
    { name: 'chat, configured', html: () => buildChatMarkup({ configured: true, model: '', showMic: true, showStop: true }) },
    { name: 'chat, no provider', html: () => buildChatMarkup({ configured: false }) },
    { name: 'snapshot', html: () => buildSnapshotMarkup(buildSnapshotItems([{ pageviews: 3, sessions: 2 }, [{ page: '/', views: 1 }]])) },
    { name: 'snapshot, empty', html: () => buildSnapshotMarkup([]) + snapshotFailedMarkup() },
    { name: 'AI settings', html: () => buildSettingsForm(null, true).html },
  ], ({ name, html }) => {
    const markup = html();
    assert.ok(markup.includes('&lt;i class=&quot;planted&quot;'), `${name}: the catalog's text is there, as text`);
    assert.doesNotMatch(markup, /<i class/, name);
  });
});
