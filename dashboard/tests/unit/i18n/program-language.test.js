// The program is told the user's language once, and again only when the choice changes; a tell
// that fails is not taken for told.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { tellProgramLanguage } from '../../../src/i18n/program-language.js';
import { FakeStorage } from '../helpers/fake-storage.js';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import { each } from '../helpers/each.js';

after(() => useStorage(null));

test('a choice is told when the program has not been told it', () => each([
  { name: 'no choice: nothing told', told: null, choice: null, want: [], kept: null },
  { name: 'a first choice', told: null, choice: 'fr', want: ['fr'], kept: 'fr' },
  { name: 'the choice already told, at the next start', told: 'fr', choice: 'fr', want: [], kept: 'fr' },
  { name: 'a new choice', told: 'fr', choice: 'de', want: ['de'], kept: 'de' },
  { name: 'a tell that fails is tried again later', told: 'fr', choice: 'de', fails: true, want: ['de'], kept: 'fr' },
], async (c) => {
  const storage = new FakeStorage(c.told ? { [KEYS.programLanguage]: c.told } : {});
  useStorage(storage);
  const sent = [];
  const send = (code) => {
    sent.push(code);
    return c.fails ? Promise.reject(new Error('no bridge')) : Promise.resolve(null);
  };
  const told = await tellProgramLanguage(c.choice, send);
  assert.deepEqual(sent, c.want, c.name);
  assert.equal(told, c.want.length > 0 && !c.fails, c.name);
  assert.equal(storage.getItem(KEYS.programLanguage), c.kept, c.name);
}));
