import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formatAsOf } from '../../../src/ui/as-of.js';
import { each } from '../helpers/each.js';

// Local times, as the user's computer shows them.
const at = (y, m, d, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const NOW = at(2026, 12, 15, 14, 50);

test('the time of stored figures: hours today, a date before, the year when it differs', () => {
  each([
    { name: 'earlier today', ts: at(2026, 12, 15, 14, 32), want: 'as of 14:32' },
    { name: 'just after midnight', ts: at(2026, 12, 15, 0, 5), want: 'as of 00:05' },
    { name: 'yesterday evening', ts: at(2026, 12, 14, 23, 59), want: 'as of 14 Dec' },
    { name: 'earlier this year', ts: at(2026, 1, 3, 9, 0), want: 'as of 3 Jan' },
    { name: 'last year', ts: at(2025, 12, 15, 14, 32), want: 'as of 15 Dec 2025' },
    { name: 'kept without its time', ts: null, want: 'as of an earlier visit' },
    { name: 'damaged time', ts: NaN, want: 'as of an earlier visit' },
  ], (c) => assert.equal(formatAsOf(c.ts, NOW), c.want));
});
