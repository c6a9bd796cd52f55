import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toSpokenText, buildSpeechSettings } from '../../../src/ai/voice-model.js';

test('spoken text: tags become spaces, white space collapses, markdown stays', () => {
  for (const [input, want] of [
    ['<b>Hi</b>\n\n  there', 'Hi there'],
    ['**bold** and `code`', '**bold** and `code`'],
    ['a < b > c', 'a c', 'anything between < and > goes'],
    ['<>', '<>', 'an empty pair is no tag'],
    ['```chart\n{"a":1}\n```', '```chart {"a":1} ```'],
  ]) assert.equal(toSpokenText(input), want, input);
});

test('speech settings from the record, with defaults', () => {
  assert.deepEqual(buildSpeechSettings({ voiceLang: 'en-GB', voiceSpeed: 1.5 }), { lang: 'en-GB', rate: 1.5 });
  assert.deepEqual(buildSpeechSettings({ voiceLang: '', voiceSpeed: 0 }), { lang: 'en-US', rate: 1.0 });
  assert.deepEqual(buildSpeechSettings(null), { lang: 'en-US', rate: 1.0 });
});
