// One chat message row: avatar, bubble, the rendered text and its charts, and the Copy and Read
// buttons under every assistant message, replayed ones included. Message text reaches the page only through the markdown
// subset; chart labels and dataset names reach only Chart.js.
import { parseAiMarkdown } from '../../ai/markdown.js';
import { extractChartBlocks, buildChartCanvasId, toCopyText, toReadAloudText } from '../../ai/chart-blocks.js';
import { t } from '../../i18n/i18n.js';
import { buildAiChartConfig } from '../../ai/chart-config.js';
import { resolveCanvas, registerChart, makeChart } from '../../ui/charts.js';
import { markUncheckedNumbers } from './ai-number-marks.js';

export const SPEAK_EVENT = 'vlt-speak-text';
const CHART_DELAY_MS = 50;
const COPIED_MS = 1500;
const NEAR_END_PX = 100;

function el(tag, style, text) {
  const node = document.createElement(tag);
  if (style) node.style.cssText = style;
  if (text !== undefined) node.textContent = text;
  return node;
}

function drawChart(id, spec) {
  const canvas = document.getElementById(id);
  if (!canvas || !canvas.isConnected || typeof globalThis.Chart !== 'function') return;
  const target = resolveCanvas(id);
  if (target) registerChart(id, makeChart(target, buildAiChartConfig(spec)));
}

// The bubble's content: the text through the markdown subset, then one panel per chart block that parses.
// checkData: the site data the answer was given, to check its numbers against; none for replayed history.
export function renderMessageContent(text, bubble, checkData = null) {
  const { text: display, charts } = extractChartBlocks(text);
  const body = el('div');
  body.innerHTML = parseAiMarkdown(display);
  // The markup keeps each line's break, also between list items; a list holds only its items for a
  // screen reader, so those breaks go and a margin keeps the items apart.
  for (const br of body.querySelectorAll('ol > br, ul > br')) br.remove();
  bubble.appendChild(body);
  if (checkData) markUncheckedNumbers(body, checkData);
  const now = Date.now();
  for (const { index, spec } of charts) {
    const panel = el('div', 'position:relative;height:200px;margin-top:10px;background:#fafafa;border-radius:6px;padding:8px;border:1px solid #f0f0f0;box-sizing:border-box;');
    panel.className = 'vlt-ai-chart-panel';
    const canvas = el('canvas');
    canvas.id = buildChartCanvasId(index, now);
    panel.appendChild(canvas);
    bubble.appendChild(panel);
    setTimeout(() => drawChart(canvas.id, spec), CHART_DELAY_MS);
  }
}

const ACTION_STYLE = 'font-size:11px;color:#666;background:#fff;border:1px solid #e9ecef;border-radius:4px;padding:2px 8px;cursor:pointer;';

function buildActions(text) {
  const row = el('div', 'display:flex;gap:6px;margin-top:8px;');
  const copy = el('button', ACTION_STYLE, t('chat.copy'));
  copy.type = 'button';
  copy.className = 'vlt-ai-copy';
  copy.addEventListener('click', () => {
    const clip = globalThis.navigator && globalThis.navigator.clipboard;
    if (!clip || typeof clip.writeText !== 'function') return;
    clip.writeText(toCopyText(text)).then(() => {
      copy.textContent = t('chat.copied');
      setTimeout(() => { copy.textContent = t('chat.copy'); }, COPIED_MS);
    }, () => {}); // a refused clipboard leaves the button as it was
  });
  const read = el('button', ACTION_STYLE, t('chat.read'));
  read.type = 'button';
  read.className = 'vlt-ai-read';
  read.addEventListener('click', () => {
    document.dispatchEvent(new CustomEvent(SPEAK_EVENT, { detail: { text: toReadAloudText(text) } }));
  });
  row.append(copy, read);
  return row;
}

export function addAiMessage(area, who, text, isHistory = false, checkData = null) {
  if (!area) return;
  const user = who === 'user';
  const row = el('div', `display:flex;gap:10px;margin-bottom:14px;align-items:flex-start;${user ? 'flex-direction:row-reverse;' : ''}`);
  row.className = `vlt-ai-msg vlt-ai-msg-${user ? 'user' : 'ai'}`;
  const avatar = el('div', 'flex:none;width:28px;height:28px;border-radius:50%;display:flex;align-items:center;justify-content:center;font-size:13px;'
    + (user ? 'color:#fff;background:#2e6f8e;' : 'color:#555;background:#e9ecef;'), user ? t('chat.you') : '🤖');
  const bubble = el('div', 'max-width:75%;min-width:0;padding:10px 14px;border-radius:12px;font-size:13px;line-height:1.6;overflow-wrap:anywhere;'
    + (user ? 'background:#e3f2fd;border:1px solid #bbdefb;color:#1a5276;'
      : 'background:#fff;border:1px solid #e9ecef;color:#333;box-shadow:0 1px 2px rgba(0,0,0,.05);'));
  bubble.className = 'vlt-ai-bubble';
  renderMessageContent(text, bubble, user || isHistory ? null : checkData);
  if (!user) bubble.appendChild(buildActions(text));
  const nearEnd = isNearEnd(area);
  row.append(avatar, bubble);
  area.appendChild(row);
  // Replayed history is placed by the caller; a question of the user's goes to the end, anything
  // else follows only a reader who is at the end already.
  if (!isHistory && (user || nearEnd)) area.scrollTop = area.scrollHeight;
}

export function isNearEnd(area) {
  return area.scrollHeight - area.scrollTop - area.clientHeight < NEAR_END_PX;
}
