// Chat histories, one per site address, in local storage through the page's storage module.
import { KEYS } from '../store/keys.js';
import { readJson, writeText, removeKey } from '../store/storage.js';
import { t } from '../i18n/i18n.js';
import { fmtNumber } from '../i18n/formats.js';

export const HISTORY_LIMIT = 100;
// What one message may hold, and all of a site's history together, in characters. An honest
// answer (800 tokens) is a few thousand characters; a larger one is cut, shown with a note and
// stored cut. The oldest messages go first once a history holds more than its limit.
export const MESSAGE_CHAR_LIMIT = 20000;
export const HISTORY_CHAR_LIMIT = 200000;

export function cutNote(length) {
  return t('chat.cutNote', { length: fmtNumber(length), limit: fmtNumber(MESSAGE_CHAR_LIMIT) });
}

// -> the text as it is shown and stored: within the limit as it is; longer, its start (never half
// of a character pair) and a note saying it was cut. A text cut before stays as it is.
export function limitMessage(text) {
  const value = String(text ?? '');
  if (value.length <= MESSAGE_CHAR_LIMIT) return value;
  // The note of any language: a short last paragraph in brackets, right after the limit.
  const noteAt = value.lastIndexOf('\n\n[');
  if (noteAt >= 0 && noteAt <= MESSAGE_CHAR_LIMIT && value.length - noteAt < 200 && value.endsWith(']')) return value;
  let end = MESSAGE_CHAR_LIMIT;
  const last = value.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return `${value.slice(0, end)}\n\n${cutNote(value.length)}`;
}

// "https://shop.example:8443/blog" -> "https___shop_example_8443_blog"; no site -> "global".
export function toSiteKey(siteUrl) {
  return siteUrl ? String(siteUrl).replace(/[^A-Za-z0-9]/g, '_') : 'global';
}

export function getChatHistoryKey(siteUrl) {
  return KEYS.chat + toSiteKey(siteUrl);
}

const isRecord = (r) => !!r && typeof r === 'object' && typeof r.role === 'string' && typeof r.text === 'string';

// The last HISTORY_LIMIT messages, each within its limit, and fewer while together they hold more
// than HISTORY_CHAR_LIMIT characters (the newest is always kept).
export function trimHistory(list) {
  const kept = list.slice(-HISTORY_LIMIT).map((r) => ({ ...r, text: limitMessage(r.text) }));
  let total = kept.reduce((sum, r) => sum + r.text.length, 0);
  let first = 0;
  while (total > HISTORY_CHAR_LIMIT && first < kept.length - 1) total -= kept[first++].text.length;
  return first ? kept.slice(first) : kept;
}

// Damaged or foreign content reads as empty and stays stored until the next write.
export function loadChatHistory(siteUrl) {
  const list = readJson(getChatHistoryKey(siteUrl));
  return Array.isArray(list) ? trimHistory(list.filter(isRecord).map((r) => ({ role: r.role, text: r.text }))) : [];
}

// false when storage refused the value; the conversation on screen is unaffected either way.
export function saveChatHistory(siteUrl, list) {
  return writeText(getChatHistoryKey(siteUrl), JSON.stringify(trimHistory(list)));
}

// Appends to what is stored for that site now, not to a view's copy: an answer that arrives after
// the view was drawn again (or the site switched) keeps what the newer drawing stored meanwhile.
export function appendChatRecord(siteUrl, record) {
  return saveChatHistory(siteUrl, [...loadChatHistory(siteUrl), { role: record.role, text: record.text }]);
}

export function clearChatHistory(siteUrl) {
  removeKey(getChatHistoryKey(siteUrl));
}
