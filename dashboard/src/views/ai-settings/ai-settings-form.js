// The AI Settings form as markup. Pure: the record and the platform come in, every stored value is
// escaped on the way out.
import { esc } from '../../ui/format.js';
import {
  OPENAI_ENDPOINT, getPreset, inferPreset, listOfferedPresets, buildPresetForm,
} from '../../ai/provider.js';
import { buildInitialModelOptions, toOptionsHtml } from '../../ai/model-options.js';
import { voiceLanguagesFor, defaultVoiceLang } from '../../ai/voice-model.js';
import { t, tHtml } from '../../i18n/i18n.js';

const row = (inner, { id = '', hidden = false } = {}) =>
  `<div class="vlt-form-row"${id ? ` id="${id}"` : ''}${hidden ? ' hidden' : ''}>${inner}</div>`;
const label = (forId, text) => `<label class="vlt-filter-label"${forId ? ` for="${forId}"` : ''}>${text}</label>`;
const checkbox = (id, text, on, { disabled = false, note = '' } = {}) =>
  `<label style="display:flex;align-items:center;gap:8px;font-size:13px;margin-bottom:${note ? 2 : 10}px;cursor:${disabled ? 'default' : 'pointer'};">`
  + `<input type="checkbox" id="${id}"${on ? ' checked' : ''}${disabled ? ` disabled aria-describedby="${id}-note"` : ''}> ${text}</label>`
  + (note ? `<p id="${id}-note" class="vlt-form-note">${note}</p>` : '');

// The shell's web process goes down when recognition starts, so the microphone is never offered there.
const NO_RECOGNITION = 'aiSettings.noRecognition';
// The note as English says it.
export const NO_RECOGNITION_NOTE = t(NO_RECOGNITION);

// -> { html, preset }: the form for this record (null: nothing configured) on this platform.
export function buildSettingsForm(record, isDesktop) {
  const rec = record || {};
  const endpoint = rec.endpoint || OPENAI_ENDPOINT;
  const presetKey = inferPreset(rec.endpoint);
  const form = buildPresetForm(presetKey, isDesktop);
  const preset = getPreset(presetKey);
  const providers = listOfferedPresets(isDesktop)
    .map((p) => `<option value="${p.key}"${p.key === presetKey ? ' selected' : ''}>${p.key === 'custom' ? tHtml('aiSettings.custom') : esc(p.label)}</option>`).join('');
  const speed = Number(rec.voiceSpeed) > 0 ? Number(rec.voiceSpeed) : 1.0;
  const voices = voiceLanguagesFor(rec.voiceLang);
  const lang = voices.some((l) => l.value === rec.voiceLang) ? rec.voiceLang : defaultVoiceLang();
  const langs = voices
    .map((l) => `<option value="${l.value}"${l.value === lang ? ' selected' : ''}>${tHtml(l.label)}</option>`).join('');
  const desktopRow = isDesktop
    ? row(`${label('', '')}<div style="display:flex;align-items:center;gap:10px;flex-wrap:wrap;">`
      + `<button type="button" id="vlt-ai-desktop-detect" class="vlt-btn vlt-btn-ghost">${tHtml('aiSettings.detect')}</button>`
      + '<span id="vlt-ai-desktop-status" style="font-size:12px;"></span></div>',
      { id: 'vlt-ai-desktop-row', hidden: presetKey !== 'ollama' })
    : '';
  const html = `<h2 style="margin:0 0 6px;font-size:18px;">${tHtml('aiSettings.title')}</h2>`
    + `<p class="vlt-quiet" style="margin:0 0 16px;font-size:13px;">${tHtml('aiSettings.lead')}</p>`
    + `<div class="vlt-card"><div class="vlt-card-header">${tHtml('aiSettings.provider')}</div><div style="padding:16px;">`
    + row(`${label('vlt-ai-provider', tHtml('aiSettings.provider'))}<select id="vlt-ai-provider">${providers}</select>`)
    + row(`${label('vlt-ai-endpoint', tHtml('aiSettings.endpoint'))}<input type="url" id="vlt-ai-endpoint" value="${esc(endpoint)}" placeholder="${OPENAI_ENDPOINT}"`
      + `${form.readOnly ? ' readonly' : ''} style="background:${form.background};" autocomplete="off" spellcheck="false">`)
    + row(`${label('vlt-ai-key', tHtml('aiSettings.key'))}<input type="password" id="vlt-ai-key" value="${esc(rec.apiKey || '')}" placeholder="${tHtml('aiSettings.keyPlaceholder')}" autocomplete="off">`,
      { id: 'vlt-ai-key-row', hidden: !preset.needsKey })
    + row(`${label('vlt-ai-model', tHtml('aiSettings.model'))}<div style="display:flex;gap:8px;align-items:center;">`
      + `<select id="vlt-ai-model" style="flex:1;min-width:0;">${toOptionsHtml(buildInitialModelOptions(rec.model))}</select>`
      + `<button type="button" id="vlt-ai-refresh-models" class="vlt-btn vlt-btn-ghost">${tHtml('aiSettings.refresh')}</button></div>`
      + '<div id="vlt-ai-model-status" style="font-size:12px;color:var(--vlt-quiet);"></div>')
    + row(`${label('vlt-ai-model-custom', tHtml('aiSettings.customModel'))}<input type="text" id="vlt-ai-model-custom" placeholder="${esc(form.customPlaceholder)}" autocomplete="off" spellcheck="false">`,
      { id: 'vlt-ai-model-custom-row', hidden: true })
    + desktopRow
    + '<div style="border-top:1px solid #e0e0e0;margin:18px 0 14px;"></div>'
    + `<h3 style="margin:0 0 12px;font-size:14px;">${tHtml('aiSettings.voice')}</h3>`
    + checkbox('vlt-ai-voice-input', tHtml('aiSettings.voiceInput'), rec.voiceInput,
      isDesktop ? { disabled: true, note: tHtml(NO_RECOGNITION) } : {})
    + checkbox('vlt-ai-voice-output', tHtml('aiSettings.voiceOutput'), rec.voiceOutput)
    + checkbox('vlt-ai-auto-speak', tHtml('aiSettings.autoSpeak'), rec.autoSpeak)
    + row(`${label('vlt-ai-voice-lang', tHtml('aiSettings.voiceLang'))}<select id="vlt-ai-voice-lang">${langs}</select>`)
    + row(`${label('vlt-ai-voice-speed', tHtml('aiSettings.speed', { speed: `<span id="vlt-ai-speed-val">${speed}</span>` }))}`
      + `<input type="range" id="vlt-ai-voice-speed" min="0.5" max="2.0" step="0.1" value="${speed}">`)
    + '<div style="display:flex;gap:10px;margin-top:8px;">'
    + `<button type="button" id="vlt-ai-save" class="vlt-btn vlt-btn-primary">${tHtml('aiSettings.save')}</button>`
    + `<button type="button" id="vlt-ai-clear" class="vlt-btn vlt-btn-ghost">${tHtml('lists.clear')}</button></div>`
    + '</div></div>';
  return { html, preset: presetKey };
}
