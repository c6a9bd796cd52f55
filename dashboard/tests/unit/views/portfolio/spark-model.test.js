import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildSparkPath, describeSpark } from '../../../../src/views/portfolio/spark-model.js';
import { each } from '../../helpers/each.js';

test('the daily line: lowest day at the bottom, highest at the top, a gap where a day is missing', () => {
  each([
    { name: 'rising', values: [0, 5, 10], want: 'M0,26L60,14L120,2' },
    { name: 'flat stays in the middle', values: [4, 4, 4], want: 'M0,14L60,14L120,14' },
    { name: 'a missing day breaks the line', values: [1, null, 3, 2], want: 'M0,26M80,2L120,14' },
    { name: 'one day is still visible', values: [9], want: 'M0,14L120,14' },
    { name: 'nothing to draw', values: [null, undefined], want: '' },
    { name: 'no list', values: undefined, want: '' },
  ], (c) => assert.equal(buildSparkPath(c.values), c.want));
});

test('what a screen reader hears in place of the line', () => {
  assert.equal(describeSpark([120, null, 4000, 340]), 'Daily pageviews over 4 days: lowest 120, highest 4.0K, last 340');
  assert.equal(describeSpark([]), 'Daily pageviews: no days to show');
});
