import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toDayNumber, toDayText, toDayStart, isDay, shiftDay, firstOfMonth, localDay } from '../../../src/lib/days.js';
import { each } from '../helpers/each.js';

test('a day is read strictly, whoever reads it (the comparison, the notes, the alerts, the chart labels)', () => {
  each([
    { name: 'the first day counted', text: '1970-01-01', want: 0 },
    { name: 'the day before it', text: '1969-12-31', want: -1 },
    { name: 'a plugin day', text: '2026-11-20', want: 20777 },
    { name: 'a leap day', text: '2024-02-29', want: 19782 },
    { name: 'no leap day that year', text: '2026-02-29', want: null },
    { name: '30 February does not roll over into March', text: '2026-02-30', want: null },
    { name: '31 April', text: '2026-04-31', want: null },
    { name: 'month 13', text: '2026-13-01', want: null },
    { name: 'month 0', text: '2026-00-10', want: null },
    { name: 'one-digit month', text: '2026-1-01', want: null },
    { name: 'a time after the day', text: '2026-11-20T00:00', want: null },
    { name: 'space before the day', text: ' 2026-11-20', want: null },
    { name: 'empty', text: '', want: null },
    { name: 'null', text: null, want: null },
    { name: 'undefined', text: undefined, want: null },
  ], (c) => {
    assert.equal(toDayNumber(c.text), c.want);
    assert.equal(isDay(c.text), c.want !== null);
    assert.equal(toDayStart(c.text), c.want === null ? NaN : c.want * 86400000, 'its start in UTC');
  });
});

test('only text is a day; a day number reads back as the same text', () => {
  assert.equal(isDay({ toString: () => '2026-11-20' }), false, 'an object that prints as a day');
  assert.equal(isDay(20777), false);
  each(['1969-12-31', '1970-01-01', '2024-02-29', '2026-03-29', '2026-12-31', '2099-01-01'],
    (day) => assert.equal(toDayText(toDayNumber(day)), day));
});

test('days shift across months, years, leap days and clock changes; a text that is no day gives none', () => {
  each([
    ['2026-12-01', -1, '2026-11-30'], ['2026-03-01', -1, '2026-02-28'], ['2024-03-01', -1, '2024-02-29'],
    ['2026-03-29', 1, '2026-03-30'], ['2026-10-25', 1, '2026-10-26'], ['2026-12-31', 1, '2027-01-01'],
    ['2026-12-01', -34, '2026-10-28'], ['2026-11-20', 0, '2026-11-20'],
    ['2026-02-30', 0, null], ['Mon', -1, null], [undefined, 1, null],
  ], ([from, n, want]) => assert.equal(shiftDay(from, n), want));
});

test('the first of a month, with months running past either end of the year', () => {
  each([
    [2026, 10, '2026-11-01'], [2026, 0, '2026-01-01'], [2026, -1, '2025-12-01'], [2026, 12, '2027-01-01'],
    [2024, 1, '2024-02-01'],
  ], ([year, month, want]) => assert.equal(toDayText(firstOfMonth(year, month)), want));
});

test('the user\'s own day: local midnight is where it changes, from a Date or from milliseconds', () => {
  each([
    { name: 'just after midnight on a clock-change day', time: new Date(2026, 2, 29, 0, 30), want: '2026-03-29' },
    { name: 'just before midnight', time: new Date(2026, 2, 29, 23, 59), want: '2026-03-29' },
    { name: 'milliseconds', time: new Date(2026, 11, 31, 12).getTime(), want: '2026-12-31' },
  ], (c) => assert.equal(localDay(c.time), c.want));
});
