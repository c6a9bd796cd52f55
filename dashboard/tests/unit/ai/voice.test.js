import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createVoice } from '../../../src/ai/voice.js';
import { each } from '../helpers/each.js';

// Elements and speech objects as plain records; the synthesis and recognition record what they get.
function rig({ record = { voiceOutput: true, voiceLang: 'fr-FR', voiceSpeed: 0 }, recognition = true, allowed = true } = {}) {
  const log = { spoken: [], cancels: 0, recognitions: [], sent: [] };
  const win = {
    speechSynthesis: { cancel: () => { log.cancels += 1; }, speak: (u) => log.spoken.push(u) },
    SpeechSynthesisUtterance: class { constructor(text) { this.text = text; } },
  };
  if (recognition) win.webkitSpeechRecognition = class { constructor() { log.recognitions.push(this); } start() { this.started = true; } stop() {} };
  const els = { input: { value: '', style: {}, placeholder: '' }, mic: { style: {}, textContent: '🎤' }, stop: { style: {} }, status: { textContent: '' } };
  const voice = createVoice({ record, els, win, recognitionAllowed: allowed, fitInput: () => {}, onFinal: () => log.sent.push(els.input.value) });
  return { log, els, voice };
}

test('speaking: tags out, white space collapsed, language and default rate; events end the status', () => {
  const { log, els, voice } = rig();
  voice.speakText('Hi <b>there</b>\n\n**you**  ');
  assert.equal(log.cancels, 1);
  const [u] = log.spoken;
  assert.deepEqual([u.text, u.lang, u.rate], ['Hi there **you**', 'fr-FR', 1]);
  assert.deepEqual([els.status.textContent, els.stop.style.display], ['Speaking…', '']);
  u.onerror();
  assert.deepEqual([els.status.textContent, els.stop.style.display], ['Speech error.', 'none']);
});

test('nothing is spoken without voice output or without synthesis', () => {
  each([{ record: { voiceOutput: false } }, { record: null }], (c) => {
    const { log, els, voice } = rig(c);
    voice.speakText('x');
    assert.deepEqual([log.spoken.length, log.cancels, els.status.textContent], [0, 0, '']);
  });
});

test('listening: not supported without a constructor or where recognition is off; results in order', () => {
  each([{ recognition: false }, { allowed: false }], (c) => {
    const { log, els, voice } = rig(c);
    voice.startListening();
    assert.deepEqual([els.status.textContent, log.recognitions.length], ['Voice input not supported.', 0]);
  });
  const { log, els, voice } = rig({ record: { voiceLang: '' } });
  voice.toggleMic();
  voice.startListening(); // already listening: no second recognition
  assert.equal(log.recognitions.length, 1);
  const r = log.recognitions[0];
  assert.deepEqual([r.lang, r.interimResults, r.continuous, r.started], ['en-US', true, false, true]);
  const result = (transcript, isFinal) => Object.assign([{ transcript }], { isFinal });
  r.onresult({ resultIndex: 1, results: [result('old ', true), result('how many ', true), result('visits', false)] });
  assert.deepEqual(log.sent, ['how many '], 'the final part is sent at once, from resultIndex on');
  assert.deepEqual([els.input.value, els.input.style.color, voice.isInterim()], ['how many visits', '#888', true]);
  r.onerror({ error: 'no-speech' });
  assert.deepEqual([els.status.textContent, els.mic.textContent, els.input.style.color, els.input.placeholder],
    ['Mic error: no-speech', '🎤', '', 'Ask about your analytics…']);
});
