// Chat histories, one per site address, in local storage through the page's storage module.
import { KEYS, readJson, writeText, removeKey } from '../storage.js';

export const HISTORY_LIMIT = 100;

// "https://shop.example:8443/blog" -> "https___shop_example_8443_blog"; no site -> "global".
export function toSiteKey(siteUrl) {
  return siteUrl ? String(siteUrl).replace(/[^A-Za-z0-9]/g, '_') : 'global';
}

export function getChatHistoryKey(siteUrl) {
  return KEYS.chat + toSiteKey(siteUrl);
}

const isRecord = (r) => !!r && typeof r === 'object' && typeof r.role === 'string' && typeof r.text === 'string';

export function trimHistory(list) {
  return list.slice(-HISTORY_LIMIT);
}

// Damaged or foreign content reads as empty and stays stored until the next write.
export function loadChatHistory(siteUrl) {
  const list = readJson(getChatHistoryKey(siteUrl));
  return Array.isArray(list) ? list.filter(isRecord).map((r) => ({ role: r.role, text: r.text })) : [];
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
