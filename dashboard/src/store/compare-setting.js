// Whether the Overview compares with the previous period: on unless turned off, kept in its own key.
import { KEYS } from './keys.js';
import { readText, writeText } from './storage.js';

export const COMPARE_KEY = KEYS.compare;

export function readCompare() {
  return readText(COMPARE_KEY) !== '0';
}

export function writeCompare(on) {
  writeText(COMPARE_KEY, on ? '1' : '0');
}
