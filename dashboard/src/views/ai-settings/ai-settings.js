// AI Settings: the provider form, model discovery, Save and Clear, and the local Ollama detection.
// Listeners live on the document and find the form by id, so they outlast every redraw.
import { state } from '../../store/state.js';
import { writeAiProvider, clearAiProvider, aiKeyStatus, rereadAiKey } from '../../store/records.js';
import { setLoading } from '../../ui/screen.js';
import { isDesktop, invoke, runsLocalModels } from '../../platform/index.js';
import {
  OPENAI_ENDPOINT, CUSTOM_MODEL, buildPresetForm, buildProviderRecord, pickModelName, inferPreset,
  mayDiscoverUnasked, pickProviderModel,
} from '../../ai/provider.js';
import {
  buildModelOptions, buildEmptyModelOptions, toOptionsHtml, fetchingStatus, notAskedStatus, buildRefreshStatus,
  detectingStatus, buildDetectStatus, buildDetectFailureStatus,
} from '../../ai/model-options.js';
import { fetchAvailableModels } from '../../ai/client.js';
import { detectLocalModels } from '../../ai/local-models.js';
import { buildSettingsForm } from './ai-settings-form.js';
import { t } from '../../i18n/i18n.js';

const SAVED_MS = 2000;
const byId = (id) => document.getElementById(id);
const value = (id) => (byId(id) ? String(byId(id).value).trim() : '');

function setStatus(el, status) {
  if (!el) return;
  el.textContent = status.text;
  el.style.color = status.colour;
  if (status.pullLink) {
    const link = document.createElement('a');
    link.id = 'vlt-ai-pull-link';
    link.href = '#';
    link.textContent = t('models.pull');
    el.appendChild(link);
  }
}

const detectLocal = () => detectLocalModels({ invoke, isDesktop: runsLocalModels() });

// Whether the user typed in the key field since the form was drawn. A key the keyring gives after
// the drawing is not in the field; Save with the field untouched must keep it, not delete it.
let keyEdited = false;

export function renderAiSettings(container) {
  keyEdited = false;
  const { html, preset } = buildSettingsForm(state.aiProvider, isDesktop());
  container.innerHTML = html;
  setLoading(false);
  if (preset !== 'custom') setTimeout(() => discoverUnasked(), 0);
}

// A key the user gave for this endpoint: typed in the field, or kept in the keyring for it.
function hasKeyFor(endpoint) {
  const rec = state.aiProvider;
  return !!value('vlt-ai-key') || (!!rec && rec.endpoint === endpoint && (!!rec.apiKey || aiKeyStatus(rec) !== null));
}

// Discovery the user did not press Refresh for: a remote service without the user's key is not
// asked; its default models are offered instead.
function discoverUnasked(options) {
  const select = byId('vlt-ai-model');
  if (!select) return;
  const endpoint = value('vlt-ai-endpoint');
  if (mayDiscoverUnasked(endpoint, hasKeyFor(endpoint))) {
    onRefreshModels(options);
    return;
  }
  const key = providerKey();
  const shown = options ? '' : pickModelName(select.value, value('vlt-ai-model-custom'));
  const current = options ? options.current : markedModel(shown, key);
  populateModelSelect([], current, key, current ? '' : shown || pickProviderModel([], key));
  setStatus(byId('vlt-ai-model-status'), notAskedStatus());
}

const providerKey = () => (byId('vlt-ai-provider') ? byId('vlt-ai-provider').value : 'openai');

export function populateModelSelect(models, currentModel, key, pick = '') {
  const select = byId('vlt-ai-model');
  if (!select) return;
  select.innerHTML = toOptionsHtml(buildModelOptions(models, currentModel, key, pick));
  showCustomRow(select.value === CUSTOM_MODEL);
}

function showCustomRow(on) {
  const row = byId('vlt-ai-model-custom-row');
  if (row) row.hidden = !on;
}

// `options.current`: the model to keep marked, given when the provider changed (the select then
// still holds the previous provider's); without one the provider's own first model is chosen.
export async function onRefreshModels(options) {
  const select = byId('vlt-ai-model');
  if (!select) return;
  const endpoint = value('vlt-ai-endpoint');
  const key = providerKey();
  const apiKey = value('vlt-ai-key');
  // Refresh keeps the model on show; only the stored one is marked current.
  const shown = options ? '' : pickModelName(select.value, value('vlt-ai-model-custom'));
  const current = options ? options.current : markedModel(shown, key);
  setStatus(byId('vlt-ai-model-status'), fetchingStatus());
  const names = await fetchAvailableModels(endpoint, key, apiKey, { isDesktop: runsLocalModels(), detectLocal });
  if (providerKey() !== key || value('vlt-ai-endpoint') !== endpoint) return; // the user moved on meanwhile
  populateModelSelect(names, current, key, current ? '' : shown || pickProviderModel(names, key));
  setStatus(byId('vlt-ai-model-status'), buildRefreshStatus(names));
}

// The stored model stays marked only on its own provider.
function storedModelOf(key) {
  const rec = state.aiProvider;
  return rec && rec.model && inferPreset(rec.endpoint) === key ? rec.model : '';
}

const markedModel = (shown, key) => (shown && shown === storedModelOf(key) ? shown : '');

export function applyProviderPreset(providerKey) {
  const form = buildPresetForm(providerKey, isDesktop());
  const endpoint = byId('vlt-ai-endpoint');
  if (endpoint) {
    endpoint.value = form.endpoint;
    endpoint.readOnly = form.readOnly;
    endpoint.style.background = form.background;
  }
  const keyRow = byId('vlt-ai-key-row');
  if (keyRow) keyRow.hidden = !form.keyRowShown;
  if (form.clearKey && byId('vlt-ai-key')) byId('vlt-ai-key').value = '';
  const detectRow = byId('vlt-ai-desktop-row');
  if (detectRow) detectRow.hidden = !form.detectRowShown;
  if (form.detectRowShown && byId('vlt-ai-desktop-status')) byId('vlt-ai-desktop-status').textContent = '';
  const custom = byId('vlt-ai-model-custom');
  if (custom) custom.placeholder = form.customPlaceholder;
  if (form.refreshModels) {
    setTimeout(() => discoverUnasked({ current: storedModelOf(form.key) }), 0);
    return;
  }
  const select = byId('vlt-ai-model');
  if (select) select.innerHTML = toOptionsHtml(buildEmptyModelOptions());
  showCustomRow(false);
}

export async function onDesktopDetect() {
  const button = byId('vlt-ai-desktop-detect');
  const status = byId('vlt-ai-desktop-status');
  if (!button || !status) return;
  button.disabled = true;
  setStatus(status, detectingStatus());
  try {
    const names = await detectLocal();
    setStatus(status, buildDetectStatus(names));
    if (names.length) {
      const select = byId('vlt-ai-model');
      const current = select && select.value !== CUSTOM_MODEL ? select.value : '';
      populateModelSelect(names, current, 'ollama');
    }
  } catch (err) {
    setStatus(status, buildDetectFailureStatus(err));
  } finally {
    button.disabled = false;
  }
}

function readVoiceControl(id, prop) {
  const el = byId(id);
  return el ? el[prop] : undefined;
}

// The key to save: the field's, unless it was left untouched for the same endpoint, where the key in
// memory (perhaps come from the keyring since the drawing) stays.
function keyToSave(endpoint) {
  const typed = value('vlt-ai-key');
  const current = state.aiProvider;
  if (keyEdited || typed || !current || current.endpoint !== endpoint) return typed;
  return current.apiKey || '';
}

function save(button) {
  const endpoint = value('vlt-ai-endpoint');
  const record = buildProviderRecord({
    endpoint,
    apiKey: keyToSave(endpoint),
    model: byId('vlt-ai-model') ? byId('vlt-ai-model').value : '',
    customModel: value('vlt-ai-model-custom'),
    voiceInput: readVoiceControl('vlt-ai-voice-input', 'checked'),
    voiceOutput: readVoiceControl('vlt-ai-voice-output', 'checked'),
    voiceLang: readVoiceControl('vlt-ai-voice-lang', 'value'),
    voiceSpeed: readVoiceControl('vlt-ai-voice-speed', 'value'),
    autoSpeak: readVoiceControl('vlt-ai-auto-speak', 'checked'),
  });
  if (!record) return;
  const previous = state.aiProvider;
  state.aiProvider = record;
  writeAiProvider(record);
  // Saved while the keyring is still reading the key: the new record asks for it too, so the key
  // reaches the record the chat uses.
  if (!record.apiKey && previous && previous.endpoint === endpoint && aiKeyStatus(previous) === 'pending') rereadAiKey(record);
  button.textContent = t('aiSettings.saved');
  setTimeout(() => { button.textContent = t('aiSettings.save'); }, SAVED_MS);
}

function clear() {
  state.aiProvider = null;
  clearAiProvider();
  const set = (id, fn) => { const el = byId(id); if (el) fn(el); };
  set('vlt-ai-provider', (el) => { el.value = 'openai'; });
  set('vlt-ai-endpoint', (el) => { el.value = OPENAI_ENDPOINT; el.readOnly = true; el.style.background = '#f5f5f5'; });
  set('vlt-ai-model', (el) => { el.innerHTML = toOptionsHtml(buildEmptyModelOptions()); });
  set('vlt-ai-model-custom-row', (el) => { el.hidden = true; });
  set('vlt-ai-model-custom', (el) => { el.value = ''; });
  set('vlt-ai-key', (el) => { el.value = ''; });
  set('vlt-ai-key-row', (el) => { el.hidden = false; });
  set('vlt-ai-desktop-row', (el) => { el.hidden = true; });
  set('vlt-ai-desktop-status', (el) => { el.textContent = ''; });
  for (const id of ['vlt-ai-voice-input', 'vlt-ai-voice-output', 'vlt-ai-auto-speak']) set(id, (el) => { el.checked = false; });
  set('vlt-ai-voice-speed', (el) => { el.value = '1'; });
  set('vlt-ai-speed-val', (el) => { el.textContent = byId('vlt-ai-voice-speed') ? byId('vlt-ai-voice-speed').value : '1'; });
}

const CLICKS = {
  'vlt-ai-desktop-detect': () => onDesktopDetect(),
  'vlt-ai-refresh-models': () => onRefreshModels(),
  'vlt-ai-save': (target) => save(target),
  'vlt-ai-clear': () => clear(),
};

export function bindAiSettings() {
  document.addEventListener('input', (e) => {
    if (e.target && e.target.id === 'vlt-ai-key') keyEdited = true;
    if (e.target && e.target.id === 'vlt-ai-voice-speed' && byId('vlt-ai-speed-val')) {
      byId('vlt-ai-speed-val').textContent = e.target.value;
    }
  });
  document.addEventListener('change', (e) => {
    const id = e.target && e.target.id;
    if (id === 'vlt-ai-provider') applyProviderPreset(e.target.value);
    else if (id === 'vlt-ai-key' && value('vlt-ai-key') && providerKey() !== 'custom') onRefreshModels();
    else if (id === 'vlt-ai-model') showCustomRow(e.target.value === CUSTOM_MODEL);
  });
  document.addEventListener('click', (e) => {
    const target = e.target && e.target.closest ? e.target.closest('button, a') : null;
    if (!target) return;
    if (target.id === 'vlt-ai-pull-link') {
      e.preventDefault(); // the link only points at the model command; it must not move the page
      return;
    }
    if (Object.hasOwn(CLICKS, target.id)) CLICKS[target.id](target);
  });
}
