// AI Chat: the snapshot, the quick questions, the messages kept per site, asking the provider, and
// the voice controls. Everything below belongs to one drawing, and only the drawing on screen acts:
// a replaced one answers no click and sends nothing, since it holds an earlier site's credentials and
// an earlier provider's key. An answer to a question it did send is still stored for the site it
// was asked on, and shown only while the chat still shows that site.
import { state, activeSite, activeSiteUrl } from '../../store/state.js';
import { aiKeyStatus, rereadAiKey } from '../../store/records.js';
import { setLoading } from '../../ui/screen.js';
import { destroyChart } from '../../ui/charts.js';
import { allowsSpeechRecognition } from '../../platform/index.js';
import { aiToolHeaders } from '../../api/api.js';
import { readAiTools } from '../../api/ai-tool-reads.js';
import { formatAsOf } from '../../ui/as-of.js';
import { isProviderConfigured } from '../../ai/provider.js';
import { CHAT_TEXTS, buildChatRequest, cleanQuestion, formatMessageCount } from '../../ai/chat-model.js';
import {
  SNAPSHOT_LIMIT, QUESTION_LIMIT, buildToolRequests, buildSiteContext, buildSnapshotItems, withStoredMark,
} from '../../ai/site-tools.js';
import { loadChatHistory, appendChatRecord, clearChatHistory, limitMessage } from '../../ai/chat-history.js';
import { requestChatAnswer } from '../../ai/client.js';
import { withPeriodNotes } from '../../notes/chat-notes.js';
import { withComparison } from './chat-comparison.js';
import { readSendNotes, writeSendNotes, describeSends } from '../../ai/chat-sends.js';
import { readCompareChoice } from '../../store/compare-setting.js';
import { isComparing } from '../overview/compare-model.js';
import { createVoice, recognitionConstructor, hasSynthesis } from '../../ai/voice.js';
import { addAiMessage, isNearEnd, SPEAK_EVENT } from './ai-message.js';
import { buildChatMarkup, buildSnapshotMarkup, snapshotFailedMarkup } from './ai-chat-markup.js';
import { onLanguageChange } from '../../i18n/i18n.js';

const MAX_INPUT_PX = 120;
const FOCUS_DELAY_MS = 200;

let current = null; // the latest drawing
let speakListener = null;

// The period on screen, its custom dates included; with the site down, its stored answers.
const fetchTools = (view, limit) =>
  readAiTools(view.siteUrl, view.headers, buildToolRequests(state.period, limit, state));

// The snapshot last read. A drawing for a change of language writes the same answers in the new
// words and asks the site nothing, as the other views draw from the answers in memory: until the
// memory is emptied (a refresh, another period or site), the snapshot stands.
let lastSnapshot = null;
let relabelOnly = null;
onLanguageChange(() => { relabelOnly = state.cache; });

function loadSnapshot(view) {
  const key = JSON.stringify([view.siteUrl, state.period, state.dateFrom, state.dateTo]);
  const reuse = relabelOnly === state.cache && lastSnapshot && lastSnapshot.key === key;
  (reuse ? lastSnapshot.read : (lastSnapshot = { key, read: fetchTools(view, SNAPSHOT_LIMIT) }).read).then(
    ({ bodies, storedAt }) => {
      if (current === view) updateSends(view, buildSiteContext(bodies));
      view.els.insights.innerHTML = buildSnapshotMarkup(buildSnapshotItems(bodies),
        storedAt === undefined ? '' : formatAsOf(storedAt === null ? NaN : storedAt));
    },
    () => { view.els.insights.innerHTML = snapshotFailedMarkup(); },
  );
}

// The line saying what goes with each question: the notes counted over the days the site's own
// overview covers (`context`, once the snapshot is in), else over the period counted from today.
function updateSends(view, context = view.sendsContext) {
  view.sendsContext = context;
  if (!view.els.sends) return;
  const include = readSendNotes();
  view.els.sendNotes.checked = include;
  const notes = include ? (withPeriodNotes(context || {}).notes || []).length : 0;
  view.els.sends.textContent = describeSends({ notes, comparing: isComparing(readCompareChoice()) });
}

function updateMsgCount(view) {
  view.els.count.textContent = formatMessageCount(view.list.length);
}

function autoResize(view) {
  const input = view.els.input;
  input.style.height = 'auto';
  input.style.height = Math.min(input.scrollHeight, MAX_INPUT_PX) + 'px';
}

function setPending(view, delta) {
  view.pending = Math.max(0, view.pending + delta);
  const on = view.pending > 0;
  view.els.send.disabled = on;
  view.els.send.style.opacity = on ? '0.6' : '1';
  view.els.typing.style.display = on ? 'flex' : 'none';
  if (on) view.els.messages.scrollTop = view.els.messages.scrollHeight;
}

// The drawing on screen: the newest one, while the chat is the view shown.
const isLive = (view) => current === view && state.view === 'ai-chat' && view.els.input.isConnected;

// The drawing that shows this site's conversation now: the asking one, or a newer one of the same site.
function shownDrawing(asked) {
  if (current === asked) return asked;
  return current && current.siteUrl === asked.siteUrl ? current : null;
}

// Under a message that storage refused: it is on screen now and gone at the next drawing.
function addNotKept(area, role) {
  const line = document.createElement('p');
  line.className = `vlt-ai-not-kept vlt-ai-not-kept-${role === 'user' ? 'user' : 'ai'}`;
  line.setAttribute('role', 'status');
  line.textContent = CHAT_TEXTS.notKept;
  area.appendChild(line);
  area.scrollTop = area.scrollHeight;
}

// checkData: the site data an answer was given, so its numbers are checked against it. A message
// over the limit is shown and stored cut, with a note saying so.
function record(view, role, full, checkData = null) {
  const text = limitMessage(full);
  const kept = appendChatRecord(view.siteUrl, { role, text });
  const shown = shownDrawing(view);
  if (!shown) return null;
  addAiMessage(shown.els.messages, role, text, false, checkData);
  if (!kept) addNotKept(shown.els.messages, role);
  shown.list.push({ role, text });
  updateMsgCount(shown);
  return shown;
}

// The key to send: a key kept in the keyring that did not come at start-up is asked for once more.
// Null when it still cannot be had: the question then goes nowhere rather than without the key.
async function keyForRequest(view) {
  const provider = state.aiProvider;
  if (view.record.apiKey || !aiKeyStatus(provider)) return view.record.apiKey;
  await rereadAiKey(provider);
  if (provider.apiKey) view.record.apiKey = provider.apiKey;
  return view.record.apiKey || null;
}

async function askProvider(view, question) {
  const apiKey = await keyForRequest(view);
  if (apiKey === null) {
    const text = aiKeyStatus(state.aiProvider) === 'missing' ? CHAT_TEXTS.keyMissing : CHAT_TEXTS.keyUnread;
    return { text, kind: 'connection' };
  }
  try {
    const { bodies, storedAt } = await fetchTools(view, QUESTION_LIMIT);
    const figures = await withComparison(buildSiteContext(bodies), view.site);
    // The notes go only while the user lets them, as the line above the chat says.
    const context = withStoredMark(readSendNotes() ? withPeriodNotes(figures) : figures, storedAt);
    const body = buildChatRequest(context, question, view.record.model);
    const answer = await requestChatAnswer({ endpoint: view.record.endpoint, apiKey, body });
    return { ...answer, context };
  } catch {
    return { text: CHAT_TEXTS.connectionError, kind: 'connection' };
  }
}

async function doSend(view) {
  if (!isLive(view)) return;
  const { input } = view.els;
  const question = cleanQuestion(input.value);
  if (!question) return;
  const wasInterim = view.voice.isInterim();
  view.voice.resetInput();
  input.value = '';
  input.style.height = '';
  record(view, 'user', question);
  setPending(view, 1);
  view.speakNext = !!view.record.autoSpeak && !wasInterim;
  const answer = await askProvider(view, question);
  setPending(view, -1);
  const shown = record(view, 'ai', answer.text, answer.kind === 'answer' ? answer.context : null);
  if (shown === view && view.speakNext && answer.kind !== 'connection') view.voice.speakText(limitMessage(answer.text));
}

function clearChat(view) {
  if (!isLive(view)) return;
  if (!globalThis.confirm(CHAT_TEXTS.confirmClear)) return;
  clearChatHistory(view.siteUrl);
  view.list = [];
  view.els.messages.textContent = '';
  addAiMessage(view.els.messages, 'ai', CHAT_TEXTS.cleared);
  updateMsgCount(view);
}

function installSpeakListener(view) {
  if (speakListener) document.removeEventListener(SPEAK_EVENT, speakListener);
  speakListener = null;
  if (!view) return;
  speakListener = (e) => {
    const text = e.detail && e.detail.text;
    if (typeof text === 'string' && text !== '' && isLive(view)) view.voice.speakText(text);
  };
  document.addEventListener(SPEAK_EVENT, speakListener);
}

function wire(view) {
  const { els } = view;
  els.input.addEventListener('input', () => autoResize(view));
  els.input.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.shiftKey || e.isComposing) return;
    e.preventDefault();
    doSend(view);
  });
  els.send.addEventListener('click', () => doSend(view));
  // On the drawing's own chip row: the view's container outlives every drawing.
  els.chips.addEventListener('click', (e) => {
    const chip = e.target.closest('.vlt-ai-chip');
    if (!chip) return;
    els.input.value = chip.getAttribute('data-q') || '';
    autoResize(view);
    doSend(view);
  });
  els.sendNotes.addEventListener('change', () => {
    writeSendNotes(els.sendNotes.checked);
    updateSends(view);
  });
  if (els.mic) els.mic.addEventListener('click', () => view.voice.toggleMic());
  if (els.stop) els.stop.addEventListener('click', () => view.voice.stopSpeaking());
  // Not away from a menu or dialog the user opened meanwhile: moving focus out would close it.
  setTimeout(() => {
    const open = document.activeElement?.closest?.('[role="menu"], [role="dialog"], [aria-expanded="true"], #vlt-site-menu, #vlt-alerts-panel');
    if (isLive(view) && !open) els.input.focus();
  }, FOCUS_DELAY_MS);
}

export function renderAiChat(container, nav = {}) {
  setLoading(false);
  const rec = state.aiProvider;
  const configured = isProviderConfigured(rec);
  const win = globalThis;
  const recognitionAllowed = allowsSpeechRecognition();
  const showMic = configured && !!rec.voiceInput && recognitionAllowed && !!recognitionConstructor(win);
  const showStop = configured && !!rec.voiceOutput && hasSynthesis(win);
  // A redraw of the same conversation keeps the reader's place (the periodic one comes unasked).
  const before = current && current.siteUrl === activeSiteUrl() && current.els.messages.isConnected ? current.els.messages : null;
  const place = before && before.clientHeight && !isNearEnd(before) ? before.scrollTop : null;
  // Answer charts have ids of their own drawing: the periodic redraw would otherwise pile them up.
  for (const canvas of container.querySelectorAll('canvas[id^="c-ai-"]')) destroyChart(canvas.id);
  container.innerHTML = buildChatMarkup({ configured, model: configured ? rec.model : '', showMic, showStop });
  const q = (id) => container.querySelector('#' + id);
  const site = activeSite();
  const view = {
    site,
    siteUrl: activeSiteUrl(),
    headers: aiToolHeaders(site),
    record: configured ? { ...rec } : null,
    list: loadChatHistory(activeSiteUrl()),
    pending: 0,
    speakNext: false,
    els: {
      messages: q('vlt-ai-messages'), insights: q('vlt-ai-insights'), input: q('vlt-ai-input'), send: q('vlt-ai-send'),
      typing: q('vlt-ai-typing'), count: q('vlt-ai-msg-count'), mic: q('vlt-ai-mic'), stop: q('vlt-ai-stop-speech'),
      status: q('vlt-ai-voice-status'), chevron: q('vlt-ai-insights-chevron'), chips: q('vlt-ai-quick-actions'),
      sends: q('vlt-ai-sends-text'), sendNotes: q('vlt-ai-send-notes'),
    },
    sendsContext: null,
  };
  view.voice = createVoice({
    record: view.record, els: view.els, win, recognitionAllowed,
    onFinal: () => doSend(view), fitInput: () => autoResize(view),
  });
  if (current) current.voice.stopListening(); // a transcript must not reach a replaced drawing
  current = view;

  if (view.list.length) {
    for (const r of view.list) addAiMessage(view.els.messages, r.role, r.text, true);
    const area = view.els.messages;
    area.scrollTop = place === null ? area.scrollHeight : place;
  } else if (configured) addAiMessage(view.els.messages, 'ai', CHAT_TEXTS.greeting);
  updateMsgCount(view);
  updateSends(view);

  q('vlt-ai-toggle-insights').addEventListener('click', () => {
    const hide = !view.els.insights.hidden;
    view.els.insights.hidden = hide;
    view.els.chevron.textContent = hide ? '▶' : '▼';
  });
  for (const link of container.querySelectorAll('[data-ai-settings-link]')) {
    link.addEventListener('click', (e) => {
      e.preventDefault();
      if (nav.openView) nav.openView('ai-settings');
    });
  }
  loadSnapshot(view);
  // Clear works without a provider too, so an old conversation can still be emptied.
  q('vlt-ai-clear-chat').addEventListener('click', () => clearChat(view));
  installSpeakListener(configured ? view : null);
  if (configured) wire(view);
}
