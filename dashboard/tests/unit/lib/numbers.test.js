import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toNumber } from '../../../src/lib/numbers.js';
import { each } from '../helpers/each.js';

test('a figure is a finite number or numeric text; anything else is a gap, never a zero', () => {
  each([
    { name: 'a count', v: 12, want: 12 },
    { name: 'zero stays a figure', v: 0, want: 0 },
    { name: 'a negative share', v: -1.5, want: -1.5 },
    { name: 'numeric text', v: '12', want: 12 },
    { name: 'numeric text with spaces', v: ' 12 ', want: 12 },
    { name: 'exponent text', v: '1e3', want: 1000 },
    { name: 'empty text', v: '', want: null },
    { name: 'blank text', v: '   ', want: null },
    { name: 'a unit after the figure', v: '12px', want: null },
    { name: 'words', v: 'n/a', want: null },
    { name: 'Infinity as text', v: 'Infinity', want: null },
    { name: 'Infinity', v: Infinity, want: null },
    { name: 'NaN', v: NaN, want: null },
    { name: 'null', v: null, want: null },
    { name: 'undefined', v: undefined, want: null },
    { name: 'true', v: true, want: null },
    { name: 'a list', v: [5], want: null },
  ], (c) => assert.equal(toNumber(c.v), c.want));
});
