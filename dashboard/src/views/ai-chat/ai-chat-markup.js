// The AI Chat layout as markup. Pure: the model name is the only outside text, and it is escaped.
import { esc } from '../../ui/format.js';
import { QUICK_QUESTIONS } from '../../ai/chat-model.js';
import { SNAPSHOT_TEXTS } from '../../ai/site-tools.js';
import { t, tHtml } from '../../i18n/i18n.js';

const GHOST = 'vlt-btn vlt-btn-ghost';
const dot = (delay) => `<span style="width:6px;height:6px;border-radius:50%;background:#bbb;display:inline-block;animation:vltPulse 1s infinite ${delay}s;"></span>`;

// opts: { configured, model, showMic, showStop }
export function buildChatMarkup({ configured, model, showMic, showStop }) {
  const sub = configured
    ? `<div class="vlt-quiet" style="font-size:12px;">${tHtml('chat.model', { model: model ? esc(model) : tHtml('chat.noModel') })}</div>`
    : `<div style="font-size:12px;color:#c0392b;">${tHtml('chat.noProvider')}</div>`;
  // Its colours are the stylesheet's, so the dark theme can give it its own.
  const notice = configured ? '' : '<div class="vlt-ai-setup-notice">'
    + `${tHtml('chat.setupNotice', { link: `<a href="#" data-ai-settings-link>${tHtml('nav.aiSettings')}</a>` })}</div>`;
  const chips = configured
    ? '<div id="vlt-ai-quick-actions" style="display:flex;flex-wrap:wrap;gap:6px;align-items:center;">'
      + `<span class="vlt-quiet" style="font-size:12px;">${tHtml('chat.ask')}</span>`
      + QUICK_QUESTIONS.map((q) => `<button type="button" class="vlt-ai-chip" data-q="${esc(q.question)}">${esc(q.label)}</button>`).join('')
      + '</div>'
    : '';
  // What each question takes along, said before it goes; the text is filled in by the view.
  const sends = configured
    ? '<div id="vlt-ai-sends" class="vlt-ai-sends vlt-quiet" style="flex:none;font-size:12px;display:flex;flex-wrap:wrap;gap:4px 12px;align-items:center;">'
      + '<span id="vlt-ai-sends-text"></span>'
      + `<label style="display:inline-flex;gap:4px;align-items:center;cursor:pointer;"><input type="checkbox" id="vlt-ai-send-notes">${tHtml('chat.sendNotes')}</label>`
      + '</div>'
    : '';
  const empty = configured ? '' : `<p class="vlt-quiet" style="text-align:center;font-size:13px;margin:24px 0;">${tHtml('chat.configureFirst')}</p>`;
  const mic = showMic
    ? `<button type="button" id="vlt-ai-mic" title="${tHtml('voice.speakQuestion')}" style="flex:none;width:40px;height:40px;font-size:18px;border:1px solid #ddd;background:#fff;border-radius:8px;cursor:pointer;transition:all .2s;">🎤</button>`
    : '';
  const stop = showStop ? `<button type="button" id="vlt-ai-stop-speech" class="${GHOST}" style="display:none;font-size:11px;padding:2px 8px;">${tHtml('voice.stop')}</button>` : '';
  return '<div class="vlt-ai-chat" style="max-width:900px;margin:0 auto;padding:0 16px;height:calc(100vh - 140px);display:flex;flex-direction:column;gap:10px;box-sizing:border-box;">'
    + '<div style="display:flex;justify-content:space-between;align-items:flex-start;gap:8px;flex:none;">'
    + `<div><div style="font-size:18px;font-weight:600;">${tHtml('chat.title')}</div>${sub}</div>`
    + '<div style="display:flex;gap:6px;">'
    + `<button type="button" id="vlt-ai-clear-chat" class="${GHOST}" title="${tHtml('chat.clearTitle')}">${tHtml('lists.clear')}</button>`
    + (configured ? `<button type="button" class="${GHOST}" data-ai-settings-link>${tHtml('chat.settings')}</button>` : '')
    + '</div></div>'
    + notice
    + '<div id="vlt-ai-insights-wrap" style="flex:none;">'
    + '<button type="button" id="vlt-ai-toggle-insights" class="vlt-quiet" style="background:none;border:0;padding:0;font-size:12px;cursor:pointer;">'
    + `<span id="vlt-ai-insights-chevron">▼</span> ${tHtml('chat.snapshot')}</button>`
    + `<div id="vlt-ai-insights" style="margin-top:6px;background:#f8f9fa;border:1px solid #e9ecef;border-radius:8px;padding:8px 10px;font-size:13px;">${SNAPSHOT_TEXTS.loading}</div>`
    + '</div>'
    + chips
    + sends
    + `<div id="vlt-ai-messages" style="flex:1;min-height:200px;overflow-y:auto;background:#fff;border:1px solid #e9ecef;border-radius:8px;padding:14px;">${empty}</div>`
    + `<div id="vlt-ai-typing" class="vlt-quiet" style="display:none;align-items:center;gap:4px;font-size:12px;flex:none;">${dot(0)}${dot(0.2)}${dot(0.4)}<span style="margin-left:6px;">${tHtml('chat.thinking')}</span></div>`
    + '<div style="display:flex;gap:8px;align-items:flex-end;flex:none;">'
    + mic
    + `<textarea id="vlt-ai-input" rows="1" placeholder="${tHtml(configured ? 'chat.placeholder' : 'chat.placeholderOff')}"${configured ? '' : ' disabled'}`
    + ' style="flex:1;min-width:0;font:inherit;font-size:14px;min-height:40px;max-height:120px;height:40px;resize:none;padding:9px 12px;border:1px solid #ddd;border-radius:8px;box-sizing:border-box;"></textarea>'
    + `<button type="button" id="vlt-ai-send"${configured ? '' : ' disabled'} style="flex:none;height:40px;padding:0 18px;background:#2e6f8e;color:#fff;border:0;border-radius:8px;font-weight:600;cursor:pointer;">${tHtml('chat.send')}</button>`
    + '</div>'
    + '<div style="display:flex;align-items:center;gap:8px;min-height:18px;flex:none;">'
    + stop
    + '<span id="vlt-ai-voice-status" class="vlt-quiet" style="font-style:italic;font-size:12px;"></span>'
    + '<span id="vlt-ai-msg-count" class="vlt-quiet" style="margin-left:auto;font-size:11px;"></span>'
    + '</div></div>';
}

// Snapshot items (escaped markup) as pills, or one of the two plain texts; `asOf` ("as of 14:32")
// marks figures that are a stored copy.
export function buildSnapshotMarkup(items, asOf = '') {
  const mark = asOf ? `<span class="vlt-ai-as-of vlt-quiet" style="font-size:12px;margin-right:6px;">${esc(asOf)}</span>` : '';
  if (!items.length) return `${mark}<span class="vlt-quiet" style="font-size:12px;">${SNAPSHOT_TEXTS.empty}</span>`;
  return mark + items.map((item) => `<span class="vlt-ai-pill" style="display:inline-block;background:#fff;border:1px solid #e9ecef;border-radius:4px;font-size:12px;padding:2px 8px;margin:3px 3px 0 0;">${item}</span>`).join('');
}

export const snapshotFailedMarkup = () => `<span class="vlt-quiet" style="font-size:12px;">${SNAPSHOT_TEXTS.failed}</span>`;
