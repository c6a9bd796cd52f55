import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  isLocalEndpoint, mayDiscoverUnasked, pickProviderModel,
  inferPreset, getModelsUrl, parseModelList, listOfferedPresets, getPreset, buildProviderRecord,
  buildPresetForm, pickModelName, isProviderConfigured, OPENAI_ENDPOINT,
} from '../../../src/ai/provider.js';

const each = (fn, cases) => {
  for (const [input, want, name] of cases) assert.deepEqual(fn(...input), want, name || JSON.stringify(input));
};

test('preset inference: substring tests in a fixed order', () => {
  each(inferPreset, [
    [[''], 'openai', 'no record reads as OpenAI'],
    [[undefined], 'openai'],
    [[OPENAI_ENDPOINT], 'openai'],
    [['https://proxy.example/api.openai.com:11434/'], 'openai', 'OpenAI host wins over the port'],
    [['http://localhost:11434/v1/chat/completions'], 'ollama'],
    [['http://localhost:1234/v1/chat/completions'], 'lmstudio'],
    [['http://127.0.0.1:12345/v1/chat/completions'], 'lmstudio', '":12345" holds ":1234"'],
    [['http://localhost:8080/v1/chat/completions'], 'llamacpp'],
    [['http://127.0.0.1:8787/v1/chat/completions'], 'custom'],
    [['https://example.com/8080'], 'custom', 'no colon before the number'],
  ]);
});

test('model-list address', () => {
  each(getModelsUrl, [
    [[''], ''],
    [[OPENAI_ENDPOINT], 'https://api.openai.com/v1/models'],
    [['http://localhost:1234/v1/chat/completions'], 'http://localhost:1234/v1/models'],
    [['http://localhost:11434/v1/chat/completions'], 'http://localhost:11434/api/tags'],
    [['http://localhost:11434/v1/chat/completions?x=1#f'], 'http://localhost:11434/api/tags', 'Ollama drops path, query and fragment'],
    [['https://h.example/v1/completions?k=v'], 'https://h.example/v1/models?k=v', '/completions alone'],
    [['https://h.example/a/chat/completions/chat/completions'], 'https://h.example/a/models/chat/completions', 'first occurrence only'],
    [['https://h.example/api?key=1#top'], 'https://h.example/v1/models?key=1#top', 'neither: /v1/models, query and fragment kept'],
    [['https://h.example'], 'https://h.example/v1/models'],
    [['localhost:11434/v1/chat'], '', 'no scheme: "localhost:" is not a web address'],
    [['file:///v1/chat/completions'], ''],
    [['not a url'], ''],
    [['/v1/chat/completions'], '', 'relative'],
  ]);
});

test('model lists: Ollama tags, OpenAI data, anything else empty', () => {
  each(parseModelList, [
    [[{ models: [{ name: 'llama3.2' }, { model: 'mistral' }, {}, { name: '' , model: 'qwen' }, null, 'str'] }], ['llama3.2', 'mistral', 'qwen'], 'name, else model; empties dropped'],
    [[{ data: [{ id: 'gpt-4o' }, { id: 'gpt-4o' }, { name: 'x' }, { id: 5 }] }], ['gpt-4o', 'gpt-4o'], 'duplicates kept, non-text ids dropped'],
    [[{ models: [{ name: 'a' }], data: [{ id: 'b' }] }], ['a'], 'the tag list wins'],
    [[{ models: 'x', data: [{ id: 'b' }] }], ['b']],
    [[{}], []],
    [[null], []],
    [[[]], []],
    [['text'], []],
  ]);
});

test('offered presets: local servers only inside the desktop shell', () => {
  assert.deepEqual(listOfferedPresets(false).map((p) => p.label), ['OpenAI', 'Custom']);
  assert.deepEqual(listOfferedPresets(true).map((p) => p.label), ['OpenAI', 'Ollama', 'LM Studio', 'llama.cpp', 'Custom']);
  assert.equal(getPreset('nope').key, 'custom', 'unknown keys count as custom');
});

test('choosing a preset', () => {
  const cases = [
    ['openai', false, { endpoint: OPENAI_ENDPOINT, readOnly: true, background: '#f5f5f5', keyRowShown: true, clearKey: false, detectRowShown: false, refreshModels: true, customPlaceholder: 'e.g. gpt-4o-mini' }],
    ['ollama', true, { endpoint: 'http://localhost:11434/v1/chat/completions', readOnly: true, background: '#f5f5f5', keyRowShown: false, clearKey: true, detectRowShown: true, refreshModels: true, customPlaceholder: 'e.g. llama3.2' }],
    ['ollama', false, { detectRowShown: false }],
    ['lmstudio', true, { endpoint: 'http://localhost:1234/v1/chat/completions', keyRowShown: false, clearKey: true, detectRowShown: false, customPlaceholder: 'e.g. gpt-4o-mini' }],
    ['custom', false, { endpoint: '', readOnly: false, background: '#fff', keyRowShown: true, refreshModels: false }],
    ['bogus', true, { key: 'custom', endpoint: '', readOnly: false }],
  ];
  for (const [key, desktop, want] of cases) {
    const got = buildPresetForm(key, desktop);
    for (const [field, value] of Object.entries(want)) assert.equal(got[field], value, `${key} ${field}`);
  }
});

test('save: trimmed fields in order, nothing without endpoint or model', () => {
  const form = {
    endpoint: ' http://h/v1/chat/completions ', apiKey: ' sk-1 ', model: ' m ', customModel: '',
    voiceInput: true, voiceOutput: false, voiceLang: 'en-GB', voiceSpeed: '1.5', autoSpeak: true,
  };
  const rec = buildProviderRecord(form);
  assert.deepEqual(Object.keys(rec), ['endpoint', 'apiKey', 'model', 'voiceInput', 'voiceOutput', 'voiceLang', 'voiceSpeed', 'autoSpeak']);
  assert.deepEqual(rec, { endpoint: 'http://h/v1/chat/completions', apiKey: 'sk-1', model: 'm', voiceInput: true, voiceOutput: false, voiceLang: 'en-GB', voiceSpeed: 1.5, autoSpeak: true });
  assert.equal(buildProviderRecord({ ...form, model: '__custom__', customModel: '  my-model ' }).model, 'my-model');
  assert.equal(buildProviderRecord({ ...form, endpoint: '  ' }), null);
  assert.equal(buildProviderRecord({ ...form, model: '' }), null);
  assert.equal(buildProviderRecord({ ...form, model: '__custom__', customModel: ' ' }), null);
  assert.deepEqual(buildProviderRecord({ endpoint: 'e', model: 'm' }),
    { endpoint: 'e', apiKey: '', model: 'm', voiceInput: false, voiceOutput: false, voiceLang: 'en-US', voiceSpeed: 1.0, autoSpeak: false },
    'controls missing from the page');
  assert.equal(pickModelName('__custom__', undefined), '');
  assert.equal(isProviderConfigured({ endpoint: '' }), false);
  assert.equal(isProviderConfigured(null), false);
  assert.equal(isProviderConfigured({ endpoint: 'x' }), true);
});

test('a local service may be asked for its models at once, a remote one only with a key', () => {
  const cases = [
    ['http://localhost:11434/v1/chat/completions', true],
    ['http://LOCALHOST:1234/v1/chat/completions', true],
    ['http://models.localhost/v1/chat/completions', true],
    ['http://127.0.0.1:8080/v1/chat/completions', true],
    ['http://127.12.0.9/v1/chat/completions', true],
    ['http://[::1]:8080/v1/chat/completions', true],
    ['https://api.openai.com/v1/chat/completions', false],
    ['http://localhost.example.com/v1/chat/completions', false],
    ['http://127.0.0.1.example.com/v1', false],
    ['http://10.0.0.2:11434/v1', false],
    ['localhost:11434/v1', false],
    ['', false],
  ];
  for (const [endpoint, local] of cases) {
    assert.equal(isLocalEndpoint(endpoint), local, endpoint);
    assert.equal(mayDiscoverUnasked(endpoint, false), local, endpoint);
    assert.equal(mayDiscoverUnasked(endpoint, true), true, `${endpoint} with a key`);
  }
});

test('a newly chosen provider starts on its own first model, else its default', () => {
  assert.equal(pickProviderModel(['qwen', 'phi'], 'ollama'), 'qwen');
  assert.equal(pickProviderModel([], 'ollama'), 'llama3.2');
  assert.equal(pickProviderModel([], 'openai'), 'gpt-4o-mini');
  assert.equal(pickProviderModel([], 'lmstudio'), '');
});
