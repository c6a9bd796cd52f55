// The AI Settings form per platform: the desktop program offers no microphone and says why.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildSettingsForm, NO_RECOGNITION_NOTE } from '../../../../src/views/ai-settings/ai-settings-form.js';

const voiceInputBox = (html) => html.match(/<input type="checkbox" id="vlt-ai-voice-input"[^>]*>/)[0];

test('voice input: a usable box in a browser, a disabled box with its reason in the desktop program', () => {
  const cases = [
    { name: 'browser', desktop: false, disabled: false, note: false },
    { name: 'desktop', desktop: true, disabled: true, note: true },
  ];
  for (const c of cases) {
    const { html } = buildSettingsForm({ endpoint: 'http://localhost:11434/v1/chat/completions', model: 'm', voiceInput: true }, c.desktop);
    const box = voiceInputBox(html);
    assert.equal(/\sdisabled[\s>]/.test(box), c.disabled, c.name);
    assert.equal(/\schecked[\s>]/.test(box), true, `${c.name}: the stored choice still shows`);
    assert.equal(html.includes(NO_RECOGNITION_NOTE), c.note, c.name);
    if (c.note) assert.match(box, /aria-describedby="vlt-ai-voice-input-note"/);
  }
  assert.equal(buildSettingsForm(null, true).html.includes('id="vlt-ai-voice-output" disabled'), false, 'voice output stays usable');
});
