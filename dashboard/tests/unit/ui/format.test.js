import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esc, truncate } from '../../../src/ui/format.js';
import { fmt, fmtSecs, fmtPct, fmtMoney } from '../../../src/i18n/formats.js';
import { each } from '../helpers/each.js';

// A case is [arguments, expected, name?].
const returns = (fn) => ([input, want, name]) => assert.equal(fn(...input), want, name || JSON.stringify(input));

test('fmt: counts abbreviate from 1,000, fractions drop, halves round up', () => {
  each([
    [[0], '0'],
    [[999], '999'],
    [[12.9], '12', 'fraction dropped, not rounded'],
    [[1000], '1.0K'],
    [[1250], '1.3K', 'exact half rounds up'],
    [[1450], '1.5K', 'half that floats would round down'],
    [[15320], '15.3K'],
    [[999999], '1000.0K', 'no promotion to M'],
    [[1000000], '1.0M'],
    [[1234567], '1.2M'],
    [[2500000000], '2500.0M', 'no unit above M'],
    [['1500'], '1.5K', 'numeric text'],
    [['1500.9'], '1.5K'],
    [['42abc'], '42', 'text after the digits ignored'],
    [[null], '—'],
    [[undefined], '—'],
    [[], '—', 'missing'],
    [[-1500], '-1,500', 'negatives never abbreviate'],
    [['abc'], '—', 'text without a number'],
  ], returns(fmt));
});

test('fmtSecs: seconds and minutes, no hours, no padding', () => {
  each([
    [[0], '—'],
    [[null], '—'],
    [[''], '—'],
    [[undefined], '—'],
    [['0'], '0s', 'zero as text is shown'],
    [[45], '45s'],
    [[59.9], '59s'],
    [[60], '1m 0s'],
    [[125], '2m 5s'],
    [[3725], '62m 5s'],
    [[-30], '-30s'],
    [['x'], '—'],
  ], returns(fmtSecs));
});

test('fmtPct: one decimal, never multiplied', () => {
  each([
    [[0], '0.0%'],
    [[42], '42.0%'],
    [[33.333], '33.3%'],
    [['12.25'], '12.3%'],
    [[0.45], '0.5%'],
    [[null], '—'],
    [[undefined], '—'],
    [[''], '—'],
  ], returns(fmtPct));
});

test('esc: markup characters become entities, apostrophes stay', () => {
  each([
    [['a<b & "c"'], 'a&lt;b &amp; &quot;c&quot;'],
    [['&lt;'], '&amp;lt;', 'ampersand first, so entities stay visible as text'],
    [[0], ''],
    [[false], ''],
    [[null], ''],
    [[undefined], ''],
    [[''], ''],
    [[7], '7'],
    [["it's"], "it's"],
    [['<img src=x onerror="alert(1)">'], '&lt;img src=x onerror=&quot;alert(1)&quot;&gt;'],
  ], returns(esc));
});

test('truncate: result is exactly len characters with the ellipsis', () => {
  each([
    [['abcdef', 4], 'abc…'],
    [['abcd', 4], 'abcd'],
    [['abc', 4], 'abc'],
    [[null, 4], ''],
    [['', 4], ''],
    [['😀😀😀😀😀', 3], '😀😀…', 'emoji counted as one character each'],
  ], returns(truncate));
});

// Node's own locale here is English; the page takes the user's.
test('fmtMoney: dollars, grouped, two decimals', () => {
  each([
    [[3612.4], '$3,612.40'],
    [[1234567.891], '$1,234,567.89'],
    [[0], '$0.00'],
    [['12.5'], '$12.50'],
    [['x'], '—'],
    [[undefined], '—'],
  ], returns(fmtMoney));
});
