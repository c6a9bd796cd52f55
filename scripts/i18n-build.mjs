// The page's messages at build time. The sources name messages by key ('overview.title'); the
// bundle carries each key's English text in its place instead (see dashboard/src/i18n/i18n.js), so
// it needs no English catalog and no key names, and a language's catalog in the page folder is
// keyed by those English texts. Two keys of one English text that some language reads differently
// keep their keys as names: { id, other }.
import { createHash } from 'node:crypto';

export const PAGE_LANGUAGES = ['de', 'es', 'fr', 'ja'];

const englishOf = (message) => (typeof message === 'string' ? message : message.other);

// en, catalogs: { key: message }, catalogs per language -> the keys that need their names.
export function namedKeys(en, catalogs) {
  const byText = new Map();
  for (const [key, message] of Object.entries(en)) {
    const text = englishOf(message);
    byText.set(text, [...(byText.get(text) || []), key]);
  }
  const named = new Set();
  for (const keys of byText.values()) {
    if (keys.length < 2) continue;
    const differ = Object.values(catalogs).some((messages) =>
      new Set(keys.map((k) => JSON.stringify(messages[k] ?? en[k]))).size > 1);
    if (differ) for (const k of keys) named.add(k);
  }
  return named;
}

// What the bundle carries in place of a key: its English text, its forms (English forms that all
// read the same are that one text: a catalog holds the forms its language needs under it), or
// { id, ... } when named.
export function bundledMessage(key, en, named) {
  let message = en[key];
  if (typeof message !== 'string' && new Set(Object.values(message)).size === 1) message = message.other;
  if (!named.has(key)) return message;
  return typeof message === 'string' ? { id: key, other: message } : { id: key, ...message };
}

// The id a catalog file holds a message under, as i18n.js looks it up.
export const catalogId = (key, en, named) => (named.has(key) ? key : englishOf(en[key]));

// A language's catalog as the page folder holds it: keyed by the ids above.
export function toPageCatalog(en, messages, named) {
  const out = {};
  for (const key of Object.keys(en)) {
    if (Object.hasOwn(messages, key)) out[catalogId(key, en, named)] = messages[key];
  }
  return out;
}

const KEY_LITERAL = /(\bt\(\s*|=)?(['"])([a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9]+)+)\2/g;

// A module's source with every key literal written as its message; a key a t() call names that
// English lacks fails the build. A key written as an attribute of markup (data-i18n="…") becomes
// its plain English text, which must then need no escaping there.
export function replaceKeys(source, en, named, file = '') {
  return source.replace(KEY_LITERAL, (whole, head, _quote, key) => {
    if (!Object.hasOwn(en, key)) {
      if (head && head !== '=') throw new Error(`${file}: t() names the key ${key}, which the English catalog lacks`);
      return whole;
    }
    const message = bundledMessage(key, en, named);
    if (head === '=' && (typeof message !== 'string' || /["&<]/.test(message))) {
      throw new Error(`${file}: ${key} names markup's text, which must be plain and need no escaping`);
    }
    return (head || '') + JSON.stringify(message);
  });
}

// One stamp for this build's catalog files ({ lang: text }): a copy another build stored is never
// taken for this one's.
export const catalogStamp = (files) => createHash('sha256')
  .update(PAGE_LANGUAGES.map((lang) => files[lang]).join('\n')).digest('hex').slice(0, 12);
