// The page's language and its messages. The language is the user's choice (kept under
// vlt_language), else the first of the browser's preferred languages the page has, else English.
// A message has {name} placeholders; a plural message is an object of Intl.PluralRules forms
// ({ one, other }) chosen by its {n}. English is messages/en.js. The page build writes each key's
// English text in its place (scripts/i18n-build.mjs), so the bundle carries no English catalog and
// looks a message up by its English text in another language's catalog: a file of the page's own
// folder (i18n/<lang>.json), read once and kept in storage, so the next start has it at once.
import EN from './messages/en.js';
import { KEYS } from '../store/keys.js';
import { readText, readJson, writeText, removeKey } from '../store/storage.js';

// Each language named in itself, in the menu's order.
export const LANGUAGES = { en: 'English', de: 'Deutsch', es: 'Español', fr: 'Français', ja: '日本語' };
// The stamp of this build's catalog files, written in by the page build: a copy another build
// stored is never taken for this one's.
const STAMP = typeof __VLT_CATALOGS__ === 'string' ? __VLT_CATALOGS__ : '';

// The page's language, read live by its importers.
export let language = 'en';
// The language the user chose (kept under vlt_language), or null: decided once at start, and by
// the menu after.
export let keptLanguage = null;
// The locale for Intl: the browser's own tag when it is of the language (de-CH keeps its
// figures), else the language's code; English in an English browser stays on the browser's default,
// as the page has always written its figures.
export let locale;
let table = null; // the catalog of a language other than English
let rules;
let asked = 0; // the latest language asked for: a later choice wins over a read still under way
const listeners = [];

const codeOf = (tag) => String(tag).toLowerCase().split('-')[0];
const browserTags = (nav = globalThis.navigator) => (nav ? [...(nav.languages || []), nav.language].filter(Boolean) : []);
const known = (code) => Object.hasOwn(LANGUAGES, code);

export const onLanguageChange = (fn) => listeners.push(fn);

// `messages`: the catalog of `code` (none for English). Listeners redraw what is on screen.
export function setLanguage(code, messages = null) {
  const tags = browserTags();
  const own = tags.find((tag) => codeOf(tag) === code);
  language = code;
  table = messages;
  rules = null;
  locale = code === 'en' && (!tags.length || own === tags[0]) ? undefined : own || code;
  listeners.forEach((fn) => fn(code));
}

// `key`: a message key (in the sources), or what the build put there: the English text, the forms,
// or { id, ...forms } for a text that means two things. Unknown placeholders stay as written.
export const t = (key, params) => fill(messageOf(key, params), params);

// The same message for markup: its text escaped, the code's own bare tags (<strong>, <code>, <br>)
// kept, so a catalog adds no markup of its own. `params` go in as given: the caller escapes them.
export const tHtml = (key, params) => fill(asMarkup(messageOf(key, params)), params);

function messageOf(key, params) {
  const id = key.id ?? key.other ?? key;
  const msg = table && Object.hasOwn(table, id) ? table[id] : Object.hasOwn(EN, key) ? EN[key] : key;
  if (typeof msg === 'string') return msg;
  return msg[(rules ||= new Intl.PluralRules(locale || language)).select(+params?.n)] ?? msg.other;
}

const fill = (msg, params) =>
  msg.replace(/\{(\w+)\}/g, (m, name) => (params && Object.hasOwn(params, name) ? params[name] : m));

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const asMarkup = (text) => text.replace(/[&<>"]/g, (c) => ENTITIES[c])
  .replace(/&lt;(\/?(?:strong|code)|br)&gt;/g, '<$1>'); // the markup CODE_TAGS (below) admits

// A catalog as stored or fetched: { text: message }, each message a string or a plural table of
// strings ({ one, other }: Intl.PluralRules' names, "other" always there). Anything else is not
// one, so a damaged or planted copy never reaches t(). Nor does a text with markup besides the
// code's bare tags (a "<" that opens one, a '"' that ends an attribute): not every text that
// reaches markup passes through tHtml, and no translation needs them.
const FORMS = new Set(['zero', 'one', 'two', 'few', 'many', 'other']);
const CODE_TAGS = /<(\/?(?:strong|code)|br)>/g;
const isText = (text) => typeof text === 'string' && !/[<"]/.test(text.replace(CODE_TAGS, ''));
const isTable = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isMessage = (m) => isText(m) || (isTable(m) && isText(m.other)
  && Object.entries(m).every(([form, text]) => FORMS.has(form) && isText(text)));
export const isCatalog = (c) => isTable(c) && Object.keys(c).length > 0 && Object.values(c).every(isMessage);

// An object whose fields read their messages in the page's language: { field: 'key', … }; with
// textsHtml, as tHtml gives them, for fields that go into markup.
const proxied = (keys, read) => new Proxy(keys, { get: (o, field) => (Object.hasOwn(o, field) ? read(o[field]) : o[field]) });
export const texts = (keys) => proxied(keys, t);
export const textsHtml = (keys) => proxied(keys, tHtml);

// -> true once `code` is the page's language, or a promise of whether it became so: a catalog
// that cannot be had leaves the language as it was. A kept copy that is no catalog is dropped and
// read again, the page English meanwhile. Revalidated, so a release never reads the file an
// earlier one left in the browser's cache.
export function useLanguage(code) {
  const ask = ++asked;
  if (code === 'en' || !known(code)) {
    removeKey(KEYS.messages);
    setLanguage('en');
    return true;
  }
  const copy = readJson(KEYS.messages);
  if (copy?.lang === code && copy.stamp === STAMP) {
    if (isCatalog(copy.messages)) {
      setLanguage(code, copy.messages);
      return true;
    }
    removeKey(KEYS.messages);
    setLanguage('en');
    readCatalog(code, ask);
    return true;
  }
  return readCatalog(code, ask);
}

function readCatalog(code, ask) {
  return fetch(`i18n/${code}.json`, { cache: 'no-cache' })
    .then((res) => (res.ok ? res.json() : null))
    .then((messages) => {
      if (!isCatalog(messages) || ask !== asked) return false;
      writeText(KEYS.messages, JSON.stringify({ lang: code, stamp: STAMP, messages }));
      setLanguage(code, messages);
      return true;
    }, () => false);
}

// The first of `tags` (the browser's preferred languages by default) the page has, else English.
export const pickLanguage = (tags = browserTags()) => tags.map(codeOf).find(known) || 'en';

export function startLanguage() {
  const chosen = readText(KEYS.language);
  keptLanguage = known(chosen) ? chosen : null;
  return useLanguage(keptLanguage || pickLanguage());
}

// The menu's choice: applied, and kept once it is (a catalog that cannot be had leaves both as they were).
export async function chooseLanguage(code) {
  const done = await useLanguage(code);
  if (done) {
    writeText(KEYS.language, code);
    keptLanguage = code;
  }
  return done;
}
