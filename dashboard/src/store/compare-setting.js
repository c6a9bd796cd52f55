// What the Overview and All Sites compare with: the previous period unless another choice was
// made, kept in its own key. The stored values of the on/off switch it replaces keep their meaning.
import { KEYS } from './keys.js';
import { readText, writeText } from './storage.js';

export const COMPARE_KEY = KEYS.compare;
export const COMPARE_CHOICES = ['previous', 'year', 'off'];

const STORED = { previous: '1', year: 'year', off: '0' };

// '0' is off and 'year' the same period last year; anything else ('1', absent, damaged, from a
// later release) is the previous period, as the switch read it.
export function toCompareChoice(stored) {
  if (stored === '0') return 'off';
  return stored === 'year' ? 'year' : 'previous';
}

export function toStoredCompare(choice) {
  return STORED[choice] ?? STORED.previous;
}

export function readCompareChoice() {
  return toCompareChoice(readText(COMPARE_KEY));
}

export function writeCompareChoice(choice) {
  writeText(COMPARE_KEY, toStoredCompare(choice));
}
