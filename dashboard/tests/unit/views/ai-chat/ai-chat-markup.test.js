import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildChatMarkup, buildSnapshotMarkup } from '../../../../src/views/ai-chat/ai-chat-markup.js';
import { buildSettingsForm } from '../../../../src/views/ai-settings/ai-settings-form.js';
import { each } from '../../helpers/each.js';

const ids = (html) => [...html.matchAll(/ id="([^"]+)"/g)].map((m) => m[1]);

test('chat layout: configured or not, with or without the voice buttons', () => {
  each([
    { opts: { configured: true, model: 'm', showMic: true, showStop: true }, has: ['vlt-ai-quick-actions', 'vlt-ai-mic', 'vlt-ai-stop-speech'], lacks: [] },
    { opts: { configured: false, showMic: false, showStop: false }, has: ['vlt-ai-clear-chat', 'vlt-ai-insights'], lacks: ['vlt-ai-quick-actions', 'vlt-ai-mic', 'vlt-ai-stop-speech'] },
  ], ({ opts, has, lacks }) => {
    const html = buildChatMarkup(opts);
    for (const id of has) assert.ok(ids(html).includes(id), id);
    for (const id of lacks) assert.ok(!ids(html).includes(id), id);
    assert.equal(/id="vlt-ai-send" disabled/.test(html), !opts.configured);
  });
  assert.match(buildChatMarkup({ configured: true, model: '' }), /Model: No model selected/);
  assert.match(buildChatMarkup({ configured: true, model: '<b>x</b>' }), /Model: &lt;b&gt;x&lt;\/b&gt;/);
  assert.equal(buildChatMarkup({ configured: true }).match(/class="vlt-ai-chip"/g).length, 6);
});

test('snapshot pills, or the empty text', () => {
  assert.match(buildSnapshotMarkup([]), />No data for this period\.</);
  assert.equal(buildSnapshotMarkup(['a', 'b']).match(/vlt-ai-pill/g).length, 2);
});

test('settings form: local presets and the detect row only in the desktop shell; values escaped', () => {
  const local = { endpoint: 'http://localhost:11434/v1/chat/completions', model: 'llama3.2' };
  const desk = buildSettingsForm(local, true);
  assert.equal(desk.preset, 'ollama');
  assert.ok(ids(desk.html).includes('vlt-ai-desktop-detect'));
  assert.match(desk.html, /id="vlt-ai-desktop-row"(?! hidden)/);
  assert.match(desk.html, /id="vlt-ai-key-row" hidden/);
  const browser = buildSettingsForm(local, false);
  assert.ok(!ids(browser.html).includes('vlt-ai-desktop-row'));
  assert.doesNotMatch(browser.html, /value="ollama"/);
  const evil = buildSettingsForm({ endpoint: 'x"><script>', apiKey: '"><i>', model: '<m>', voiceSpeed: 0, voiceLang: 'xx' }, false);
  assert.doesNotMatch(evil.html, /<script>|<i>|<m>/);
  assert.match(evil.html, /id="vlt-ai-speed-val">1</);
  assert.match(evil.html, /value="en-US" selected/);
});
