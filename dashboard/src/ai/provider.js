// Provider presets, the model-list address and the provider record. Pure: no DOM, no requests.
import { t } from '../i18n/i18n.js';

export const OPENAI_ENDPOINT = 'https://api.openai.com/v1/chat/completions';
const OPENAI_HOST = 'api.openai.com';
export const CUSTOM_MODEL = '__custom__';
const DEFAULT_MODEL = 'gpt-4o-mini';

// In list order; `local` presets are offered only inside the desktop shell.
export const PROVIDER_PRESETS = [
  { key: 'openai', label: 'OpenAI', endpoint: OPENAI_ENDPOINT, model: 'gpt-4o-mini', needsKey: true, local: false },
  { key: 'ollama', label: 'Ollama', endpoint: 'http://localhost:11434/v1/chat/completions', model: 'llama3.2', needsKey: false, local: true },
  { key: 'lmstudio', label: 'LM Studio', endpoint: 'http://localhost:1234/v1/chat/completions', model: '', needsKey: false, local: true },
  { key: 'llamacpp', label: 'llama.cpp', endpoint: 'http://localhost:8080/v1/chat/completions', model: '', needsKey: false, local: true },
  { key: 'custom', label: 'Custom', endpoint: '', model: '', needsKey: true, local: false },
];

export const FALLBACK_MODELS = {
  openai: ['gpt-4o', 'gpt-4o-mini', 'gpt-4-turbo', 'gpt-3.5-turbo'],
  ollama: ['llama3.2', 'llama3.1', 'llama3', 'mistral', 'qwen2.5'],
};

// A key not in the table counts as the custom preset.
export function getPreset(key) {
  return PROVIDER_PRESETS.find((p) => p.key === key) || PROVIDER_PRESETS[PROVIDER_PRESETS.length - 1];
}

export function listOfferedPresets(isDesktop) {
  return PROVIDER_PRESETS.filter((p) => isDesktop || !p.local);
}

// Substring tests on the whole address, first match wins: ":12345" reads as LM Studio.
export function inferPreset(endpoint) {
  const e = String(endpoint || OPENAI_ENDPOINT);
  if (e.includes(OPENAI_HOST)) return 'openai';
  if (e.includes(':11434')) return 'ollama';
  if (e.includes(':1234')) return 'lmstudio';
  if (e.includes(':8080')) return 'llamacpp';
  return 'custom';
}

// Only http(s) addresses can answer a model list; "localhost:11434/x" parses with the scheme "localhost:".
function parseWebAddress(address) {
  try {
    const url = new URL(address);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

// A service on this machine: localhost, *.localhost, 127.0.0.0/8, [::1].
export function isLocalEndpoint(endpoint) {
  const url = parseWebAddress(String(endpoint || ''));
  if (!url) return false;
  const host = url.hostname.toLowerCase();
  return host === 'localhost' || host.endsWith('.localhost') || host === '[::1]' || /^127(\.\d{1,3}){3}$/.test(host);
}

// Asking a remote service for its models tells it the user is here: only on Refresh, or once the
// user has given it a key. A local service may be asked at once.
export function mayDiscoverUnasked(endpoint, hasKey) {
  return isLocalEndpoint(endpoint) || !!hasKey;
}

// The model a newly chosen provider starts with: its first discovered one, else its default.
export function pickProviderModel(discovered, key) {
  return (discovered && discovered[0]) || getPreset(key).model || '';
}

// http://localhost:11434/v1/chat/completions -> http://localhost:11434/api/tags
// https://h/v1/chat/completions?x=1          -> https://h/v1/models?x=1
// https://h/v1/completions                   -> https://h/v1/models
// https://h/api?k=v                          -> https://h/v1/models?k=v
export function getModelsUrl(endpoint) {
  if (!endpoint) return '';
  const url = parseWebAddress(endpoint);
  if (!url) return '';
  if (endpoint.includes(':11434')) return `${url.protocol}//${url.host}/api/tags`;
  const path = url.pathname;
  if (path.includes('/chat/completions')) url.pathname = path.replace('/chat/completions', '/models');
  else if (path.includes('/completions')) url.pathname = path.replace('/completions', '/models');
  else url.pathname = '/v1/models';
  return url.href;
}

const nameOf = (v) => (typeof v === 'string' ? v : '');

// An Ollama tag list ({ models: [{ name }] }) or an OpenAI model list ({ data: [{ id }] }) -> names.
// Order and duplicates are kept; empty names are dropped.
export function parseModelList(body) {
  if (!body || typeof body !== 'object') return [];
  let names = [];
  if (Array.isArray(body.models)) names = body.models.map((m) => nameOf(m?.name) || nameOf(m?.model));
  else if (Array.isArray(body.data)) names = body.data.map((m) => nameOf(m?.id));
  return names.filter((n) => n !== '');
}

export function isProviderConfigured(record) {
  return !!(record && record.endpoint);
}

// The model a form names: the select's value, or the typed name when "Custom model…" is chosen.
export function pickModelName(selectValue, customName) {
  return selectValue === CUSTOM_MODEL ? String(customName ?? '').trim() : String(selectValue ?? '').trim();
}

function readSpeed(value) {
  const n = parseFloat(value);
  return Number.isFinite(n) && n > 0 ? n : 1.0;
}

// Save: the form's values -> the record in its stored field order, or null when nothing may be stored.
// A control missing from the page is passed as undefined.
export function buildProviderRecord(form) {
  const endpoint = String(form.endpoint ?? '').trim();
  const model = pickModelName(form.model, form.customModel);
  if (!endpoint || !model) return null;
  return {
    endpoint,
    apiKey: String(form.apiKey ?? '').trim(),
    model,
    voiceInput: !!form.voiceInput,
    voiceOutput: !!form.voiceOutput,
    voiceLang: form.voiceLang || 'en-US',
    voiceSpeed: form.voiceSpeed === undefined ? 1.0 : readSpeed(form.voiceSpeed),
    autoSpeak: !!form.autoSpeak,
  };
}

// What choosing a preset does to the form.
export function buildPresetForm(key, isDesktop) {
  const preset = getPreset(key);
  const custom = preset.key === 'custom';
  return {
    key: preset.key,
    endpoint: preset.endpoint,
    readOnly: !custom,
    background: custom ? '#fff' : '#f5f5f5',
    keyRowShown: preset.needsKey,
    clearKey: !preset.needsKey,
    detectRowShown: preset.key === 'ollama' && !!isDesktop,
    refreshModels: !custom,
    customPlaceholder: t('aiSettings.example', { model: preset.model || DEFAULT_MODEL }),
  };
}
