// Choosing the language, filling a message, choosing a plural form, and what the page build puts
// in the bundle and in the page folder in place of keys.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { pickLanguage, setLanguage, t, tHtml, language, useLanguage, isCatalog, onLanguageChange } from '../../../src/i18n/i18n.js';
import { namedKeys, bundledMessage, toPageCatalog, replaceKeys } from '../../../../scripts/i18n-build.mjs';
import EN_ALL from '../../../src/i18n/messages/en.js';
import { each } from '../helpers/each.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import { PAGE_LANGUAGES } from '../../../../scripts/i18n-build.mjs';

const CATALOGS = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../../../src/i18n/messages/${lang}.js`)).default])));

const realFetch = globalThis.fetch;
after(() => { setLanguage('en'); useStorage(null); globalThis.fetch = realFetch; });

test('the first of the browser\'s languages the page has, by its language part, else English', () => {
  each([
    [['de-AT', 'en-US'], 'de'],
    [['nl-NL', 'fr-CA', 'de'], 'fr'],
    [['JA'], 'ja'],
    [['es-419'], 'es'],
    [['nl', 'pt-BR'], 'en'],
    [[], 'en'],
  ], ([tags, want]) => assert.equal(pickLanguage(tags), want, tags.join(',')));
});

test('a message in the language, else in English; placeholders filled, unknown ones left', () => {
  setLanguage('de', { 'sites.remove': '{site} entfernen' });
  each([
    ['sites.remove', { site: 'Blog' }, 'Blog entfernen'],
    ['sites.add', undefined, '+ Add site', 'a message the catalog lacks is English'],
    ['shortcuts.goTo', {}, 'Go to {view}', 'a placeholder without a value stays'],
  ], ([key, params, want, name]) => assert.equal(t(key, params), want, name || key));
  assert.equal(language, 'de');
});

test('plural forms follow the language\'s rules, and a form the catalog lacks is "other"', () => {
  const forms = { one: 'one {n}', many: 'many {n}', other: 'other {n}' };
  each([
    ['en', 1, 'one 1'], ['en', 0, 'other 0'], ['en', 2, 'other 2'],
    ['fr', 0, 'one 0'], ['fr', 1, 'one 1'], ['fr', 1000000, 'many 1000000'], ['fr', 2, 'other 2'],
    ['ja', 1, 'other 1'],
    ['de', 1, 'one 1'], ['de', 0, 'other 0'],
  ], ([lang, n, want]) => {
    setLanguage(lang, { count: forms });
    assert.equal(t(lang === 'en' ? forms : 'count', { n }), want, `${lang} ${n}`);
  });
});

// The build: English text in place of keys; a text that reads two ways keeps its key as its name.
const EN = { 'a.one': 'Pages', 'b.two': 'Pages', 'c.three': 'Visits', 'd.four': 'Visits', 'e.count': { one: '{n} row', other: '{n} rows' } };
const DE = { 'a.one': 'Seiten', 'b.two': 'Seiten', 'c.three': 'Besuche', 'd.four': 'Aufrufe', 'e.count': { one: '{n} Zeile', other: '{n} Zeilen' } };

test('the build names only texts that read differently somewhere', () => {
  const named = namedKeys(EN, { de: DE });
  assert.deepEqual([...named].sort(), ['c.three', 'd.four']);
  each([
    ['a.one', 'Pages'],
    ['c.three', { id: 'c.three', other: 'Visits' }],
    ['e.count', EN['e.count']],
  ], ([key, want]) => assert.deepEqual(bundledMessage(key, EN, named), want, key));
  assert.deepEqual(toPageCatalog(EN, DE, named),
    { Pages: 'Seiten', 'c.three': 'Besuche', 'd.four': 'Aufrufe', '{n} rows': DE['e.count'] });
});

test('the build writes messages for key literals, leaves other dotted texts, and refuses an unknown key', () => {
  const named = namedKeys(EN, { de: DE });
  assert.equal(replaceKeys("x = t('a.one'); y = 'app.js'; z = [\"c.three\"];", EN, named),
    'x = t("Pages"); y = \'app.js\'; z = [{"id":"c.three","other":"Visits"}];');
  assert.throws(() => replaceKeys("t('a.gone')", EN, named, 'f.js'), /f\.js: t\(\) names the key a\.gone/);
});

test('what the bundle looks up finds the page folder\'s catalog, and English without one', () => {
  const named = namedKeys(EN, { de: DE });
  const page = toPageCatalog(EN, DE, named);
  each([
    ['a.one', {}, 'Seiten', 'Pages'],
    ['d.four', {}, 'Aufrufe', 'Visits'],
    ['e.count', { n: 3 }, '3 Zeilen', '3 rows'],
  ], ([key, params, de, en]) => {
    setLanguage('de', page);
    assert.equal(t(bundledMessage(key, EN, named), params), de, key);
    setLanguage('en');
    assert.equal(t(bundledMessage(key, EN, named), params), en, key);
  });
});

// Copies a probe planted or a broken write left: each must be dropped, never read by t().
const GOOD = { Overview: 'Übersicht', Find: 'Suchen & verbinden', Arrow: 'Profil → App -> weiter &amp; fertig', Hint: '<strong>Profil</strong><br><code>utm</code>', '{n} rows': { one: '{n} Zeile', other: '{n} Zeilen' } };
const BAD = [
  { name: 'a message that is a number', messages: { ...GOOD, Pages: 5 } },
  { name: 'a message that is an object without forms', messages: { ...GOOD, Pages: { a: 'b' } } },
  { name: 'a message that is an array', messages: { ...GOOD, Pages: ['Seiten'] } },
  { name: 'a message that is null', messages: { ...GOOD, Pages: null } },
  { name: 'a plural form that is a number', messages: { ...GOOD, '{n} rows': { one: 1, other: '{n} Zeilen' } } },
  { name: 'a plural table without "other"', messages: { ...GOOD, '{n} rows': { one: '{n} Zeile' } } },
  { name: 'a plural table with a form Intl does not name', messages: { ...GOOD, '{n} rows': { other: 'x', toString: 'y' } } },
  { name: 'markup of its own', messages: { ...GOOD, Pages: 'Seiten<img src=x onerror="alert(1)">' } },
  { name: 'a tag with attributes', messages: { ...GOOD, Pages: '<strong onclick=x>Seiten</strong>' } },
  { name: 'a quote that would end an attribute', messages: { ...GOOD, Pages: 'Seiten" onfocus="x' } },
  { name: 'markup in a plural form', messages: { ...GOOD, '{n} rows': { one: '<b>{n}</b>', other: '{n}' } } },
  { name: 'messages an empty array', messages: [] },
  { name: 'messages an empty object', messages: {} },
  { name: 'messages a string', messages: 'Übersicht' },
  { name: 'messages null', messages: null },
];

let waiting = null;
onLanguageChange((code) => { if (code === waiting?.code) waiting.resolve(); });
const nextLanguage = (code) => new Promise((resolve) => { waiting = { code, resolve }; });

function answering(body, { status = 200 } = {}) {
  const reads = [];
  globalThis.fetch = async (url) => {
    reads.push(url);
    return { ok: status >= 200 && status < 300, status, json: async () => body };
  };
  return reads;
}

test('a kept copy that is no catalog is dropped: English at once, the catalog read once, then German', async () => {
  await each(BAD, async ({ messages }) => {
    const storage = new FakeStorage({ [KEYS.messages]: JSON.stringify({ lang: 'de', stamp: '', messages }) });
    useStorage(storage);
    setLanguage('en');
    const reads = answering(GOOD);
    const ready = nextLanguage('de');
    assert.equal(useLanguage('de'), true, 'the page starts at once');
    assert.equal(language, 'en', 'English until the catalog is read');
    assert.equal(storage.getItem(KEYS.messages), null, 'the copy is dropped');
    assert.equal(t('nav.overview'), 'Overview');
    await ready;
    assert.equal(language, 'de');
    assert.equal(t('Overview'), 'Übersicht');
    assert.deepEqual(reads, ['i18n/de.json']);
    assert.deepEqual(JSON.parse(storage.getItem(KEYS.messages)).messages, GOOD, 'the good catalog is kept');
  });
});

test('a fetched catalog is taken only from a good answer that is a catalog; otherwise nothing changes', async () => {
  const cases = [
    ...BAD.map(({ name, messages }) => ({ name: `answer: ${name}`, body: messages })),
    { name: 'a good catalog with a 404', body: GOOD, status: 404 },
    { name: 'a good catalog with a 500', body: GOOD, status: 500 },
  ];
  await each(cases, async ({ body, status }) => {
    const storage = new FakeStorage();
    useStorage(storage);
    setLanguage('en');
    answering(body, { status });
    assert.equal(await useLanguage('fr'), false);
    assert.equal(language, 'en');
    assert.equal(storage.getItem(KEYS.messages), null, 'nothing kept');
  });
  globalThis.fetch = async () => { throw new TypeError('Failed to fetch'); };
  assert.equal(await useLanguage('fr'), false, 'no answer at all');
});

test('a read under way for one language never overrides a later choice', async () => {
  useStorage(new FakeStorage());
  setLanguage('en');
  let answer;
  globalThis.fetch = () => new Promise((resolve) => { answer = resolve; });
  const first = useLanguage('fr');
  assert.equal(useLanguage('en'), true);
  answer({ ok: true, status: 200, json: async () => GOOD });
  assert.equal(await first, false);
  assert.equal(language, 'en');
});

test('every catalog the page build writes is a catalog', async () => {
  const named = namedKeys(EN_ALL, CATALOGS);
  for (const lang of PAGE_LANGUAGES) assert.ok(isCatalog(toPageCatalog(EN_ALL, CATALOGS[lang], named)), lang);
});

test('a message as markup: a catalog\'s markup is text, the code\'s bare tags stay, parameters go in as given', () => {
  setLanguage('de', {
    planted: '<img src=x onerror="alert(1)"> & "quoted"',
    bold: '<strong>Wichtig</strong><br>Zeile mit <code>utm_source</code>',
    styled: '<strong class="x">nein</strong></code >',
    link: 'Gehe zu {link}',
  });
  each([
    ['planted', undefined, '&lt;img src=x onerror=&quot;alert(1)&quot;&gt; &amp; &quot;quoted&quot;'],
    ['bold', undefined, '<strong>Wichtig</strong><br>Zeile mit <code>utm_source</code>'],
    ['styled', undefined, '&lt;strong class=&quot;x&quot;&gt;nein</strong>&lt;/code &gt;'],
    ['link', { link: '<a href="#">KI</a>' }, 'Gehe zu <a href="#">KI</a>'],
  ], ([key, params, want]) => assert.equal(tHtml(key, params), want, key));
  assert.equal(t('planted'), '<img src=x onerror="alert(1)"> & "quoted"', 'as text, unchanged');
  setLanguage('en');
});
