// Every key the page keeps is listed once in store/keys.js, and no two of them can ever name the
// same stored item: no text twice, no key inside a family's range, no family inside another's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { KEYS, FAMILIES, SESSION_KEYS } from '../../../src/store/keys.js';
import { each } from '../helpers/each.js';

// entries: [name, text, isFamily]. -> the pairs of names whose stored items can meet.
function collisions(entries) {
  const found = [];
  for (const [i, [a, textA, familyA]] of entries.entries()) {
    for (const [b, textB, familyB] of entries.slice(i + 1)) {
      const meet = textA === textB || (familyA && textB.startsWith(textA)) || (familyB && textA.startsWith(textB));
      if (meet) found.push(`${a} / ${b}`);
    }
  }
  return found;
}

const entriesOf = (keys, families = []) => Object.entries(keys).map(([name, text]) => [name, text, families.includes(name)]);

test('the collision check finds each way two keys can meet', () => {
  each([
    { name: 'the same text twice', keys: { a: 'vlt_x', b: 'vlt_x' }, families: [], want: ['a / b'] },
    { name: 'a key inside a family', keys: { cache: 'vlt_dc_', old: 'vlt_dc_old' }, families: ['cache'], want: ['cache / old'] },
    { name: 'a family inside a family', keys: { a: 'vlt_a_', ab: 'vlt_a_b_' }, families: ['a', 'ab'], want: ['a / ab'] },
    { name: 'a key that only begins like another key', keys: { sites: 'vlt_sites', copy: 'vlt_sites_damaged' }, families: ['copy'], want: [] },
  ], (c) => assert.deepEqual(collisions(entriesOf(c.keys, c.families)), c.want, c.name));
});

test('no two keys of the page collide, in local or in session storage', () => {
  for (const name of FAMILIES) assert.ok(Object.hasOwn(KEYS, name), `family ${name} is a key`);
  const local = entriesOf(KEYS, FAMILIES);
  const session = entriesOf(SESSION_KEYS).map(([name, text]) => ['session.' + name, text, false]);
  assert.deepEqual(collisions([...local, ...session]), []);
});

test('every key text the page uses is written in store/keys.js only', () => {
  const src = resolve(dirname(fileURLToPath(import.meta.url)), '../../../src');
  const files = readdirSync(src, { recursive: true }).map((f) => f.split('\\').join('/')).filter((f) => f.endsWith('.js'));
  const literal = /(['"`])vlt_[A-Za-z0-9_]*/;
  const writers = files.filter((f) => f !== 'store/keys.js')
    .filter((f) => literal.test(readFileSync(join(src, f), 'utf8').replace(/^\s*\/\/.*$/gm, '')));
  assert.deepEqual(writers, []);
});
