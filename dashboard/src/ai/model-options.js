// Entries of the model select and the status texts around it. Pure: entries are plain data,
// and the markup built from them escapes every value and label.
import { esc } from '../ui/format.js';
import { CUSTOM_MODEL, FALLBACK_MODELS } from './provider.js';

const SELECT_PROMPT = { value: '', label: 'Select a model…' };
const CUSTOM_ENTRY = { value: CUSTOM_MODEL, label: 'Custom model…' };
const OK = '#065f46';
// The theme's quiet grey: #888 would fall under 4.5:1 on white.
const MUTED = 'var(--vlt-quiet)';
const BAD = '#991b1b';

// Current model (marked and selected), discovered names, the preset's fallbacks, "Custom model…";
// a value already listed is skipped, so the first occurrence wins. Without a current model `pick`
// is selected (a newly chosen provider's own first model), unmarked.
export function buildModelOptions(models, currentModel, providerKey, pick = '') {
  const entries = [];
  const seen = new Set();
  const add = (value, label, selected = false) => {
    if (seen.has(value)) return;
    seen.add(value);
    entries.push({ value, label, selected });
  };
  const current = currentModel && currentModel !== CUSTOM_MODEL ? currentModel : '';
  if (current) add(current, `${current} (current)`, true);
  for (const name of models || []) add(name, name);
  for (const name of FALLBACK_MODELS[providerKey] || []) add(name, name);
  add(CUSTOM_ENTRY.value, CUSTOM_ENTRY.label);
  const picked = current || !pick || pick === CUSTOM_MODEL ? null : entries.find((e) => e.value === pick);
  if (picked) picked.selected = true;
  else if (!current && pick && pick !== CUSTOM_MODEL) entries.unshift({ value: pick, label: pick, selected: true });
  return entries;
}

// The form as first drawn: the prompt, the stored model when there is one, "Custom model…".
export function buildInitialModelOptions(storedModel) {
  const entries = [{ ...SELECT_PROMPT, selected: false }];
  if (storedModel) entries.push({ value: storedModel, label: storedModel, selected: true });
  entries.push({ ...CUSTOM_ENTRY, selected: false });
  return entries;
}

// After Clear or choosing "Custom": the prompt (selected) and "Custom model…".
export function buildEmptyModelOptions() {
  return [{ ...SELECT_PROMPT, selected: true }, { ...CUSTOM_ENTRY, selected: false }];
}

// The value a select shows: the selected entry's, else the first one's.
export function getSelectedValue(entries) {
  const chosen = entries.find((e) => e.selected) || entries[0];
  return chosen ? chosen.value : '';
}

export function toOptionsHtml(entries) {
  return entries
    .map((e) => `<option value="${esc(e.value)}"${e.selected ? ' selected' : ''}>${esc(e.label)}</option>`)
    .join('');
}

export const FETCHING_STATUS = { text: 'Fetching models…', colour: MUTED };

// A remote service not asked yet: nothing is sent to it before the user says so.
export const NOT_ASKED_STATUS = { text: 'Press Refresh to ask the provider for its models.', colour: MUTED };

// The count covers discovered names only, not the fallbacks.
export function buildRefreshStatus(discovered) {
  const n = discovered.length;
  if (n === 0) return { text: 'No models discovered. Using defaults.', colour: MUTED };
  return { text: `${n} ${n === 1 ? 'model' : 'models'} found`, colour: OK };
}

export const DETECTING_STATUS = { text: 'Checking for Ollama…', colour: MUTED };

// `pullLink` asks for the "Pull a model" link (id vlt-ai-pull-link) after the text.
export function buildDetectStatus(names) {
  const n = names.length;
  if (n === 0) return { text: 'Ollama is running but no models found. ', colour: BAD, pullLink: true };
  return { text: `Found ${n} ${n === 1 ? 'model' : 'models'}: ${names.join(', ')}`, colour: OK, pullLink: false };
}

export function buildDetectFailureStatus(err) {
  const message = err && typeof err.message === 'string' ? err.message : '';
  return { text: message || 'Could not reach Ollama. Make sure it is installed.', colour: BAD, pullLink: false };
}
