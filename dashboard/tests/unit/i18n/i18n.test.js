// Choosing the language, filling a message, choosing a plural form, and what the page build puts
// in the bundle and in the page folder in place of keys.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { pickLanguage, setLanguage, t, language } from '../../../src/i18n/i18n.js';
import { namedKeys, bundledMessage, toPageCatalog, replaceKeys } from '../../../../scripts/i18n-build.mjs';
import { each } from '../helpers/each.js';

after(() => setLanguage('en'));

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
