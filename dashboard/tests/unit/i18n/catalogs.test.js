// Every language is whole: each English message is in every catalog with the same placeholders,
// the same markup and, for a plural, the forms that language's plural rules name; no catalog has a
// key English lacks; and every key the sources name is an English message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import EN from '../../../src/i18n/messages/en.js';
import { PAGE_LANGUAGES } from '../../../../scripts/i18n-build.mjs';
import { LANGUAGES } from '../../../src/i18n/i18n.js';

const SRC = resolve(dirname(fileURLToPath(import.meta.url)), '../../../src');
const catalogs = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../../../src/i18n/messages/${lang}.js`)).default])));

const placeholders = (text) => [...String(text).matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const tags = (text) => [...String(text).matchAll(/<\/?([a-z]+)/g)].map((m) => m[0]).sort();
const forms = (message) => (typeof message === 'string' ? { other: message } : message);

test('the page build writes a catalog for every language but English, and the menu names them all', () => {
  assert.deepEqual(['en', ...PAGE_LANGUAGES], Object.keys(LANGUAGES));
});

for (const lang of PAGE_LANGUAGES) {
  test(`${lang}: every English message, with its placeholders, markup and plural forms, and nothing else`, () => {
    const catalog = catalogs[lang];
    const pluralForms = new Intl.PluralRules(lang).resolvedOptions().pluralCategories.sort();
    const problems = [];
    for (const [key, english] of Object.entries(EN)) {
      if (!Object.hasOwn(catalog, key)) {
        problems.push(`${key}: missing`);
        continue;
      }
      const message = catalog[key];
      if (typeof english === 'string') {
        if (typeof message !== 'string') problems.push(`${key}: not a plain text`);
        else if (message.trim() === '' && english.trim() !== '') problems.push(`${key}: empty`);
      } else if (typeof message !== 'object' || JSON.stringify(Object.keys(message).sort()) !== JSON.stringify(pluralForms)) {
        problems.push(`${key}: plural forms ${JSON.stringify(Object.keys(Object(message)).sort())}, not ${JSON.stringify(pluralForms)}`);
        continue;
      }
      const want = placeholders(forms(english).other);
      for (const [form, text] of Object.entries(forms(message))) {
        // A singular may say "one" in words instead of {n}.
        const got = placeholders(text);
        const ok = JSON.stringify(got) === JSON.stringify(want) || (form === 'one' && JSON.stringify(got) === JSON.stringify(want.filter((p) => p !== 'n')));
        if (!ok) problems.push(`${key} (${form}): placeholders ${got}, not ${want}`);
        if (JSON.stringify(tags(text)) !== JSON.stringify(tags(forms(english).other))) problems.push(`${key} (${form}): markup differs`);
      }
    }
    for (const key of Object.keys(catalog)) if (!Object.hasOwn(EN, key)) problems.push(`${key}: not an English key`);
    assert.deepEqual(problems, []);
  });
}

test('an English plural gives "one" and "other"', () => {
  for (const [key, english] of Object.entries(EN)) {
    if (typeof english !== 'string') assert.deepEqual(Object.keys(english).sort(), ['one', 'other'], key);
  }
});

// Keys are written as plain literals ('area.what'), so the page build finds each one.
const sources = readdirSync(SRC, { recursive: true }).map((f) => f.split('\\').join('/'))
  .filter((f) => f.endsWith('.js') && !f.startsWith('i18n/messages/'))
  .map((f) => readFileSync(join(SRC, f), 'utf8')).join('\n')
  + readFileSync(join(SRC, '../static/index.html'), 'utf8');
const literals = new Set([...sources.matchAll(/['"]([a-z][A-Za-z0-9]*(?:\.[A-Za-z0-9]+)+)['"]/g)].map((m) => m[1]));

test('every key a t() call names is an English message, and every English message is used', () => {
  const called = [...sources.matchAll(/\bt\(\s*['"]([^'"]+)['"]/g)].map((m) => m[1]);
  assert.deepEqual(called.filter((key) => !Object.hasOwn(EN, key)), [], 'unknown keys');
  assert.deepEqual(Object.keys(EN).filter((key) => !literals.has(key)), [], 'messages nothing names');
});
