import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toThemeChoice, resolveTheme } from '../../../src/ui/theme-model.js';

test('a stored choice is kept only when it is one of the three', () => {
  for (const [stored, want] of [
    ['system', 'system'], ['light', 'light'], ['dark', 'dark'],
    [null, 'system'], ['', 'system'], ['Dark', 'system'], ['"dark"', 'system'], ['constructor', 'system'],
  ]) assert.equal(toThemeChoice(stored), want, String(stored));
});

test('the system choice follows the system; the others ignore it', () => {
  for (const [choice, prefersDark, want] of [
    ['system', false, 'light'], ['system', true, 'dark'],
    ['light', true, 'light'], ['dark', false, 'dark'],
  ]) assert.equal(resolveTheme(choice, prefersDark), want, `${choice}/${prefersDark}`);
});
