import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { useStorage } from '../../../src/store/storage.js';
import { KEYS } from '../../../src/store/keys.js';
import { toCompareChoice, readCompareChoice, writeCompareChoice, COMPARE_CHOICES } from '../../../src/store/compare-setting.js';
import { each } from '../helpers/each.js';
import { FakeStorage } from '../helpers/fake-storage.js';

let store;
beforeEach(() => {
  store = new FakeStorage();
  useStorage(store);
});

test('a stored value keeps the meaning the on/off switch gave it; only "year" is new', () => {
  each([
    { name: 'switch on', stored: '1', want: 'previous' },
    { name: 'switch off', stored: '0', want: 'off' },
    { name: 'the year', stored: 'year', want: 'year' },
    { name: 'never chosen', stored: null, want: 'previous' },
    { name: 'damaged or from a later release', stored: 'decade', want: 'previous' },
    { name: 'not written by the page', stored: 'off', want: 'previous' },
  ], (c) => assert.equal(toCompareChoice(c.stored), c.want));
});

test('every choice is written so that it reads back, under the one key', () => {
  const written = {};
  for (const choice of COMPARE_CHOICES) {
    writeCompareChoice(choice);
    written[choice] = store.getItem(KEYS.compare);
    assert.equal(readCompareChoice(), choice);
  }
  assert.deepEqual(written, { previous: '1', year: 'year', off: '0' });
});
