// AI Settings against the stand-in model service: defaults, discovery with the key, Save, Clear.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, readStorage, fakeKeyring } from './helpers/index.mjs';

const KEY = 'sk-test-7Qx';
const t = useDashboard({ seed: 3, site: { modelKey: KEY } });
const OPENAI = 'https://api.openai.com/v1/chat/completions';

const optionTexts = (page) => page.locator('#vlt-ai-model option').allTextContents();
const status = (page) => page.locator('#vlt-ai-model-status');

// No outside network in tests: OpenAI's model list is refused here, and every ask is recorded.
async function refuseOpenAi(page) {
  const asked = [];
  await page.route('https://api.openai.com/**', (route) => {
    asked.push({ url: route.request().url(), headers: route.request().headers() });
    return route.abort();
  });
  return asked;
}

const NOT_ASKED = 'Press Refresh to ask the provider for its models.';

test('defaults: OpenAI, its endpoint read-only, no key, its defaults offered without asking it', async () => {
  const asked = await refuseOpenAi(t.page);
  const view = await openView(t, 'ai-settings');
  await status(t.page).getByText(NOT_ASKED).waitFor();
  assert.equal(await t.page.inputValue('#vlt-ai-provider'), 'openai');
  assert.deepEqual(await t.page.locator('#vlt-ai-provider option').allTextContents(), ['OpenAI', 'Custom'], 'no local presets in a browser');
  assert.equal(await t.page.inputValue('#vlt-ai-endpoint'), OPENAI);
  assert.equal(await t.page.locator('#vlt-ai-endpoint').getAttribute('readonly'), '');
  assert.equal(await t.page.inputValue('#vlt-ai-key'), '');
  assert.equal(await t.page.locator('#vlt-ai-key-row').isVisible(), true);
  assert.deepEqual(await optionTexts(t.page), ['gpt-4o', 'gpt-4o-mini', 'gpt-4-turbo', 'gpt-3.5-turbo', 'Custom model…']);
  assert.equal(await t.page.locator('#vlt-ai-desktop-row').count(), 0);
  assert.equal(await view.locator('#vlt-ai-speed-val').textContent(), '1');
  assert.deepEqual(asked, [], 'the provider is not contacted unasked');
});

test('a remote provider is asked for its models on Refresh, or once the user entered a key', async () => {
  const asked = await refuseOpenAi(t.page);
  await openView(t, 'ai-settings');
  await status(t.page).getByText(NOT_ASKED).waitFor();
  await t.page.click('#vlt-ai-refresh-models');
  await status(t.page).getByText('No models discovered. Using defaults.').waitFor();
  assert.deepEqual(asked.map((a) => [a.url, a.headers.authorization]), [['https://api.openai.com/v1/models', undefined]]);
  assert.deepEqual(await optionTexts(t.page), ['gpt-4o', 'gpt-4o-mini', 'gpt-4-turbo', 'gpt-3.5-turbo', 'Custom model…']);

  await t.page.fill('#vlt-ai-key', 'sk-mine');
  await t.page.press('#vlt-ai-key', 'Tab');
  await status(t.page).getByText('No models discovered. Using defaults.').waitFor();
  assert.deepEqual(asked.map((a) => a.headers.authorization), [undefined, 'Bearer sk-mine']);
});

test('a stored key counts as entered: its provider is asked at once', async () => {
  const asked = await refuseOpenAi(t.page);
  await openView(t, 'ai-settings', { storage: { vlt_ai_provider: { endpoint: OPENAI, apiKey: 'sk-kept', model: 'gpt-4o' } } });
  await status(t.page).getByText('No models discovered. Using defaults.').waitFor();
  assert.deepEqual(asked.map((a) => a.headers.authorization), ['Bearer sk-kept']);
});

// Inside the shell (its bridge stood in for) the local presets are offered.
test('a provider change picks that provider\'s first model or its default, never the previous provider\'s', async () => {
  await fakeKeyring(t.context);
  await refuseOpenAi(t.page);
  await t.page.route('http://localhost:1234/**', (route) => route.fulfill({
    status: 200, contentType: 'application/json', headers: { 'Access-Control-Allow-Origin': '*' },
    body: JSON.stringify({ object: 'list', data: [{ id: 'lm-first' }, { id: 'lm-second' }] }),
  }));
  await openView(t, 'ai-settings');
  await status(t.page).getByText(NOT_ASKED).waitFor();
  await t.page.selectOption('#vlt-ai-model', 'gpt-4o');
  const cases = [
    ['ollama', 'No models discovered. Using defaults.', 'llama3.2'],
    ['lmstudio', '2 models found', 'lm-first'],
    ['openai', NOT_ASKED, 'gpt-4o-mini'],
  ];
  for (const [provider, text, model] of cases) {
    await t.page.selectOption('#vlt-ai-provider', provider);
    await status(t.page).getByText(text).waitFor();
    assert.equal(await t.page.inputValue('#vlt-ai-model'), model, provider);
    const texts = await optionTexts(t.page);
    assert.ok(!texts.some((o) => o.includes('(current)')), `${provider}: ${texts.join(', ')}`);
    if (provider !== 'openai') assert.ok(!texts.includes('gpt-4o'), `${provider}: ${texts.join(', ')}`);
  }
});

test('discovery sends the bearer key to the model list and marks the current model', async () => {
  const endpoint = t.site.model.endpoint;
  await openView(t, 'ai-settings', { storage: { vlt_ai_provider: { endpoint, apiKey: KEY, model: 'veltrano-demo' } } });
  assert.equal(await t.page.inputValue('#vlt-ai-provider'), 'custom');
  assert.equal(await t.page.locator('#vlt-ai-endpoint').getAttribute('readonly'), null);
  assert.deepEqual(await optionTexts(t.page), ['Select a model…', 'veltrano-demo', 'Custom model…']);
  const listed = t.site.model.waitForRequest('models');
  await t.page.click('#vlt-ai-refresh-models');
  assert.equal((await listed).headers.authorization, `Bearer ${KEY}`);
  await status(t.page).getByText('2 models found').waitFor();
  assert.deepEqual(await optionTexts(t.page), ['veltrano-demo (current)', 'veltrano-demo-small', 'Custom model…']);
  assert.equal(await status(t.page).evaluate((el) => el.style.color), 'rgb(6, 95, 70)');
  // A wrong key is refused by the service: discovery falls back without an error.
  await t.page.fill('#vlt-ai-key', 'wrong');
  await t.page.click('#vlt-ai-refresh-models');
  await status(t.page).getByText('No models discovered. Using defaults.').waitFor();
});

test('Save stores the eight fields in order, says Saved! and then its label again', async () => {
  await refuseOpenAi(t.page);
  await openView(t, 'ai-settings');
  await status(t.page).getByText(NOT_ASKED).waitFor();
  await t.page.selectOption('#vlt-ai-provider', 'custom');
  assert.equal(await t.page.inputValue('#vlt-ai-endpoint'), '');
  assert.deepEqual(await optionTexts(t.page), ['Select a model…', 'Custom model…']);
  await t.page.click('#vlt-ai-save');
  assert.equal(await t.page.textContent('#vlt-ai-save'), 'Save AI Settings', 'nothing to save without an endpoint');
  await t.page.fill('#vlt-ai-endpoint', `  ${t.site.model.endpoint} `);
  await t.page.fill('#vlt-ai-key', ` ${KEY} `);
  await t.page.selectOption('#vlt-ai-model', '__custom__');
  assert.equal(await t.page.locator('#vlt-ai-model-custom-row').isVisible(), true);
  await t.page.click('#vlt-ai-save');
  assert.equal((await readStorage(t.page)).vlt_ai_provider, undefined, 'no model: nothing stored');
  await t.page.fill('#vlt-ai-model-custom', ' my-model ');
  await t.page.check('#vlt-ai-voice-output');
  await t.page.check('#vlt-ai-auto-speak');
  await t.page.selectOption('#vlt-ai-voice-lang', 'en-GB');
  await t.page.locator('#vlt-ai-voice-speed').fill('1.4');
  assert.equal(await t.page.textContent('#vlt-ai-speed-val'), '1.4');
  await t.page.click('#vlt-ai-save');
  await t.page.locator('#vlt-ai-save', { hasText: 'Saved!' }).waitFor();
  assert.equal((await readStorage(t.page)).vlt_ai_provider, JSON.stringify({
    endpoint: t.site.model.endpoint, apiKey: KEY, model: 'my-model', voiceInput: false, voiceOutput: true,
    voiceLang: 'en-GB', voiceSpeed: 1.4, autoSpeak: true,
  }));
  await t.page.locator('#vlt-ai-save', { hasText: 'Save AI Settings' }).waitFor({ timeout: 5000 });
});

test('Clear forgets the record and resets the form in place, the language kept', async () => {
  const stored = { endpoint: t.site.model.endpoint, apiKey: KEY, model: 'veltrano-demo', voiceInput: true, voiceOutput: true, voiceLang: 'de-DE', voiceSpeed: 1.5, autoSpeak: true };
  await openView(t, 'ai-settings', { storage: { vlt_ai_provider: stored } });
  await t.page.selectOption('#vlt-ai-model', '__custom__');
  await t.page.click('#vlt-ai-clear');
  assert.equal((await readStorage(t.page)).vlt_ai_provider, undefined);
  const form = await t.page.evaluate(() => {
    const v = (id) => document.getElementById(id);
    return {
      provider: v('vlt-ai-provider').value, endpoint: v('vlt-ai-endpoint').value, readOnly: v('vlt-ai-endpoint').readOnly,
      background: v('vlt-ai-endpoint').style.background, key: v('vlt-ai-key').value, keyRow: v('vlt-ai-key-row').hidden,
      models: [...v('vlt-ai-model').options].map((o) => o.text), model: v('vlt-ai-model').value, customRow: v('vlt-ai-model-custom-row').hidden,
      boxes: ['vlt-ai-voice-input', 'vlt-ai-voice-output', 'vlt-ai-auto-speak'].map((id) => v(id).checked),
      speed: v('vlt-ai-voice-speed').value, speedLabel: v('vlt-ai-speed-val').textContent, lang: v('vlt-ai-voice-lang').value,
    };
  });
  assert.deepEqual(form, {
    provider: 'openai', endpoint: OPENAI, readOnly: true, background: 'rgb(245, 245, 245)', key: '', keyRow: false,
    models: ['Select a model…', 'Custom model…'], model: '', customRow: true, boxes: [false, false, false],
    speed: '1', speedLabel: '1', lang: 'de-DE',
  });
  assert.equal(t.site.model.requestsTo('models').length, 0, 'Clear runs no discovery');
});

test('hostile stored values stay inside their fields', async () => {
  const evil = '"><img src=x onerror="window.__pwned=1">';
  await openView(t, 'ai-settings', { storage: { vlt_ai_provider: { endpoint: `http://127.0.0.1:1/${evil}`, apiKey: evil, model: evil } } });
  await t.page.locator('#vlt-ai-key').waitFor({ state: 'attached' });
  assert.equal(await t.page.inputValue('#vlt-ai-key'), evil);
  assert.equal(await t.page.locator('#vlt-ai-model option:checked').textContent(), evil);
  assert.equal(await t.page.locator('#vlt-view-ai-settings img').count(), 0);
  assert.equal(await t.page.evaluate(() => window.__pwned), undefined);
});
