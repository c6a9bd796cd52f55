// Voice in AI Chat with recording stand-ins for the platform's speech objects.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openChat, ask, answerText, providerRecord } from './helpers/index.mjs';

const t = useDashboard({ seed: 4 });

// Recording stand-ins, installed before the page's own script runs. `recognition: false` leaves
// the page without any recognition constructor.
function installSpeech(page, { recognition = true } = {}) {
  return page.addInitScript((withRecognition) => {
    const rec = { spoken: [], cancels: 0, recognitions: [] };
    window.__speech = rec;
    window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; this.lang = ''; this.rate = 1; } };
    Object.defineProperty(window, 'speechSynthesis', {
      configurable: true,
      value: { cancel() { rec.cancels += 1; }, speak(u) { rec.spoken.push({ text: u.text, lang: u.lang, rate: u.rate }); rec.last = u; } },
    });
    class Recognition {
      constructor() { rec.recognitions.push(this); }
      start() { this.started = true; }
      stop() { this.stopped = true; if (this.onend) this.onend(); }
    }
    for (const name of ['SpeechRecognition', 'webkitSpeechRecognition']) {
      Object.defineProperty(window, name, { configurable: true, writable: true, value: withRecognition ? Recognition : undefined });
    }
  }, recognition);
}

const spoken = (page) => page.evaluate(() => window.__speech.spoken);
const VOICE = { voiceOutput: true, voiceLang: 'en-GB', voiceSpeed: 1.5 };
const CHART_Q = 'Show me a chart of daily pageviews';

test('auto-speak speaks the answer as received, with language and rate; the end of speech clears the status', async () => {
  await installSpeech(t.page);
  const view = await openChat(t, providerRecord(t.site, { ...VOICE, autoSpeak: true }));
  assert.equal(await view.locator('#vlt-ai-stop-speech').isVisible(), false);
  await ask(t.page, CHART_Q, 2);
  await t.page.waitForFunction(() => window.__speech.spoken.length === 1);
  const [said] = await spoken(t.page);
  assert.deepEqual([said.lang, said.rate], ['en-GB', 1.5]);
  assert.match(said.text, /```chart \{"type":"line"/, 'the chart block goes to the synthesis unchanged');
  assert.doesNotMatch(said.text, /\n/);
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), 'Speaking…');
  assert.equal(await view.locator('#vlt-ai-stop-speech').isVisible(), true);
  await t.page.evaluate(() => window.__speech.last.onend());
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), '');
  assert.equal(await view.locator('#vlt-ai-stop-speech').isVisible(), false);

  t.site.model.setFault('chat/completions', { notJson: true, times: 1 });
  await ask(t.page, 'anything', 3);
  await ask(t.page, 'What is my bounce rate trend?', 4);
  await t.page.waitForFunction(() => window.__speech.spoken.length === 2);
  assert.match((await spoken(t.page))[1].text, /^Your bounce rate is/, 'the connection error was never spoken');
});

test('Read speaks "Chart shown." in place of a chart, once after several drawings; Stop cancels', async () => {
  await installSpeech(t.page);
  const view = await openChat(t, providerRecord(t.site, VOICE));
  await ask(t.page, 'What is my traffic overview?', 2);
  for (const name of ['overview', 'ai-chat', 'pages', 'ai-chat']) await t.page.click(`.vlt-nav-link[data-view="${name}"]`);
  await view.locator('.vlt-ai-chip', { hasText: 'Pageviews chart' }).click();
  await answerText(t.page, 2);
  assert.deepEqual(await spoken(t.page), [], 'no auto-speak when it is off');
  await view.locator('.vlt-ai-read').last().click(); // the chart answer; the replayed one above has its own
  const said = await spoken(t.page);
  assert.equal(said.length, 1);
  assert.match(said[0].text, /Chart shown\. Busiest day/);
  assert.doesNotMatch(said[0].text, /chart"|```/);
  await view.locator('#vlt-ai-stop-speech').click();
  assert.equal(await view.locator('#vlt-ai-stop-speech').isVisible(), false);
  assert.ok((await t.page.evaluate(() => window.__speech.cancels)) >= 2);
});

test('with voice output off, Read and auto-speak are silent and there is no stop button', async () => {
  await installSpeech(t.page);
  const view = await openChat(t, providerRecord(t.site, { autoSpeak: true, voiceInput: true }));
  await ask(t.page, 'Show me my top pages', 2);
  await view.locator('.vlt-ai-read').last().click();
  assert.deepEqual(await spoken(t.page), []);
  assert.equal(await view.locator('#vlt-ai-stop-speech').count(), 0);
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), '');
});

test('microphone: one recognition in the chosen language, interim in grey, a final transcript is sent and spoken', async () => {
  await installSpeech(t.page);
  const view = await openChat(t, providerRecord(t.site, { ...VOICE, voiceInput: true, autoSpeak: true }));
  const mic = view.locator('#vlt-ai-mic');
  assert.equal(await mic.textContent(), '🎤');
  await mic.click();
  assert.equal(await mic.textContent(), '⏹');
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), 'Listening…');
  assert.equal(await view.locator('#vlt-ai-input').getAttribute('placeholder'), 'Listening… speak now');
  const setup = await t.page.evaluate(() => {
    const r = window.__speech.recognitions.at(-1);
    return { lang: r.lang, interim: r.interimResults, continuous: r.continuous, started: r.started };
  });
  assert.deepEqual(setup, { lang: 'en-GB', interim: true, continuous: false, started: true });
  const deliver = (text, isFinal) => t.page.evaluate(([tx, fin]) => {
    const r = window.__speech.recognitions.at(-1);
    r.onresult({ resultIndex: 0, results: [Object.assign([{ transcript: tx }], { isFinal: fin })] });
  }, [text, isFinal]);
  await deliver('Show me my', false);
  assert.equal(await view.locator('#vlt-ai-input').evaluate((el) => getComputedStyle(el).color), 'rgb(136, 136, 136)');
  await deliver('Show me my top pages', true);
  assert.match(await answerText(t.page, 2), /^Your top pages/);
  await t.page.waitForFunction(() => window.__speech.spoken.length === 1);
  await t.page.evaluate(() => window.__speech.recognitions.at(-1).onend());
  assert.equal(await mic.textContent(), '🎤');
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), 'Speaking…');

  // Sent by hand while an interim transcript shows: not spoken.
  await mic.click();
  await deliver('Where is my traffic coming from?', false);
  await t.page.click('#vlt-ai-send');
  await answerText(t.page, 3);
  await t.page.evaluate(() => window.__speech.recognitions.at(-1).onerror({ error: 'not-allowed' }));
  assert.equal(await view.locator('#vlt-ai-voice-status').textContent(), 'Mic error: not-allowed');
  assert.equal((await spoken(t.page)).length, 1);
});

test('voice input on without any recognition constructor shows no microphone', async () => {
  await installSpeech(t.page, { recognition: false });
  const view = await openChat(t, providerRecord(t.site, { voiceInput: true }));
  await view.locator('#vlt-ai-input').waitFor();
  assert.equal(await view.locator('#vlt-ai-mic').count(), 0);
});
