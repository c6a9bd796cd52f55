// The page's modules import one way (ARCHITECTURE.md at the repository root draws the layers): no
// circle, each folder imports only from the layers below it (or from itself), nothing below nav.js
// reaches up to it or to the view table, the door to the sites draws nothing, and requests leave
// through api/api.js (release/version-sync.js and i18n/i18n.js read only files of the page's own
// origin).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const SRC = resolve(dirname(fileURLToPath(import.meta.url)), '../../src');
const files = readdirSync(SRC, { recursive: true }).filter((f) => f.endsWith('.js')).map((f) => f.split('\\').join('/'));
const source = (file) => readFileSync(join(SRC, file), 'utf8');
const IMPORT = /^\s*(?:import|export)\s[^'"]*?from\s*'(\.[^']+)'|^\s*import\s*'(\.[^']+)'/gm;
const imports = new Map(files.map((file) => [file, [...source(file).matchAll(IMPORT)]
  .map((m) => relative(SRC, resolve(SRC, dirname(file), m[1] || m[2])).split('\\').join('/'))]));

test('no import circle in dashboard/src', () => {
  const done = new Set();
  const path = [];
  const visit = (file) => {
    if (path.includes(file)) assert.fail(`circle: ${path.slice(path.indexOf(file)).concat(file).join(' -> ')}`);
    if (done.has(file)) return;
    path.push(file);
    for (const next of imports.get(file) ?? []) visit(next);
    path.pop();
    done.add(file);
  };
  for (const file of files) visit(file);
  assert.ok(done.size > 40, 'every module was read');
});

test('only main.js imports nav.js, only nav.js the view table', () => {
  const importersOf = (target) => files.filter((f) => imports.get(f).includes(target)).sort();
  assert.deepEqual(importersOf('nav.js'), ['main.js']);
  assert.deepEqual(importersOf('views/index.js'), ['nav.js']);
});

test('fetch is called by api/api.js, and by release/version-sync.js and i18n/i18n.js for the page\'s own files only', () => {
  const callers = files.filter((f) => /\bfetch\(/.test(source(f).replace(/^\s*\/\/.*$/gm, ''))).sort();
  assert.deepEqual(callers, ['api/api.js', 'i18n/i18n.js', 'release/version-sync.js']);
});

// Top to bottom; the folders of one row do not import each other.
const LAYERS = [
  ['main.js'], ['nav.js'], ['views'], ['sites', 'release', 'alerts'], ['ai', 'notes', 'report'], ['ui'], ['i18n'], ['api'],
  ['store'], ['platform'], ['lib'],
];
const home = (file) => file.split('/')[0];
const layerOf = (file) => LAYERS.findIndex((row) => row.includes(home(file)));

// The rows ARCHITECTURE.md draws for dashboard/src, as [['main.js'], ['nav.js'], ['views'], …].
function documentedLayers() {
  const text = readFileSync(resolve(SRC, '../../ARCHITECTURE.md'), 'utf8');
  const block = text.split("## The page's layers")[1]?.split('```')[1] ?? '';
  return block.split('\n').map((line) => line.match(/^([\w.]+\/?(?:, [\w.]+\/?)*)(?:\s|$)/))
    .filter(Boolean).map((m) => m[1].split(', ').map((name) => name.replace(/\/$/, '')));
}

test('the layers held here are the ones ARCHITECTURE.md draws', () => {
  assert.deepEqual(documentedLayers(), LAYERS);
});

test('only main.js and nav.js stay at the root; every folder has its layer', () => {
  assert.deepEqual(files.filter((f) => !f.includes('/')).sort(), ['main.js', 'nav.js']);
  assert.deepEqual(files.filter((f) => layerOf(f) < 0), []);
});

test('every import goes down the layers, or stays in its own folder', () => {
  const upward = [];
  for (const file of files) {
    for (const target of imports.get(file)) {
      if (home(target) !== home(file) && layerOf(target) <= layerOf(file)) upward.push(`${file} -> ${target}`);
    }
  }
  assert.deepEqual(upward, []);
});

test('the door to the sites draws nothing: no module of api/ touches the document or the window', () => {
  const code = (f) => source(f).replace(/^\s*\/\/.*$/gm, '');
  assert.deepEqual(files.filter((f) => f.startsWith('api/') && /\b(document|window)\b/.test(code(f))), []);
});
