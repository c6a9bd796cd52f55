// Entries of the model select and the status texts around it. Pure: entries are plain data,
// and the markup built from them escapes every value and label.
import { esc } from '../ui/format.js';
import { CUSTOM_MODEL, FALLBACK_MODELS } from './provider.js';
import { t } from '../i18n/i18n.js';

const SELECT_PROMPT = { value: '' };
const CUSTOM_ENTRY = { value: CUSTOM_MODEL };
const prompt = (selected) => ({ ...SELECT_PROMPT, label: t('models.select'), selected });
const customEntry = () => ({ ...CUSTOM_ENTRY, label: t('models.custom'), selected: false });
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
  if (current) add(current, t('models.current', { model: current }), true);
  for (const name of models || []) add(name, name);
  for (const name of FALLBACK_MODELS[providerKey] || []) add(name, name);
  add(CUSTOM_ENTRY.value, t('models.custom'));
  const picked = current || !pick || pick === CUSTOM_MODEL ? null : entries.find((e) => e.value === pick);
  if (picked) picked.selected = true;
  else if (!current && pick && pick !== CUSTOM_MODEL) entries.unshift({ value: pick, label: pick, selected: true });
  return entries;
}

// The form as first drawn: the prompt, the stored model when there is one, "Custom model…".
export function buildInitialModelOptions(storedModel) {
  const entries = [prompt(false)];
  if (storedModel) entries.push({ value: storedModel, label: storedModel, selected: true });
  entries.push(customEntry());
  return entries;
}

// After Clear or choosing "Custom": the prompt (selected) and "Custom model…".
export function buildEmptyModelOptions() {
  return [prompt(true), customEntry()];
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

export const fetchingStatus = () => ({ text: t('models.fetching'), colour: MUTED });

// A remote service not asked yet: nothing is sent to it before the user says so.
export const notAskedStatus = () => ({ text: t('models.notAsked'), colour: MUTED });

// The count covers discovered names only, not the fallbacks.
export function buildRefreshStatus(discovered) {
  const n = discovered.length;
  if (n === 0) return { text: t('models.noneFound'), colour: MUTED };
  return { text: t('models.found', { n }), colour: OK };
}

export const detectingStatus = () => ({ text: t('models.detecting'), colour: MUTED });

// `pullLink` asks for the "Pull a model" link (id vlt-ai-pull-link) after the text.
export function buildDetectStatus(names) {
  const n = names.length;
  if (n === 0) return { text: t('models.ollamaEmpty'), colour: BAD, pullLink: true };
  return { text: t('models.ollamaFound', { n, names: names.join(', ') }), colour: OK, pullLink: false };
}

// In the page's language: the shell's own sentences are English and meant for logs.
export function buildDetectFailureStatus(err) {
  const missing = err && err.code === 'ollama_missing';
  return { text: t(missing ? 'models.ollamaMissing' : 'models.ollamaUnreachable'), colour: BAD, pullLink: false };
}
