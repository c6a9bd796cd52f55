import { test } from 'node:test';
import assert from 'node:assert/strict';
import { previousParams, sameRange, syncPrevious } from '../../../../src/views/overview/previous-period.js';
import { each } from '../../helpers/each.js';

const daily = (...days) => days.map((day) => ({ day, views: 1 }));
const NOV = { daily: daily('2026-11-01', '2026-11-02', '2026-11-03') };
const OCT_RANGE = { dateFrom: '2026-10-29', dateTo: '2026-10-31', days: 3 };

test('the previous period is read with its own dates', () => {
  assert.deepEqual(previousParams(OCT_RANGE), { period: 'custom', date_from: '2026-10-29', date_to: '2026-10-31' });
});

test('two ranges are the same when both dates are', () => {
  each([
    { name: 'same dates, another length noted', a: OCT_RANGE, b: { dateFrom: '2026-10-29', dateTo: '2026-10-31' }, want: true },
    { name: 'another start', a: OCT_RANGE, b: { ...OCT_RANGE, dateFrom: '2026-10-28' }, want: false },
    { name: 'another end', a: OCT_RANGE, b: { ...OCT_RANGE, dateTo: '2026-11-01' }, want: false },
    { name: 'none held yet', a: null, b: OCT_RANGE, want: false },
  ], (c) => assert.equal(sameRange(c.a, c.b), c.want));
});

test('the held previous period stays while its range holds; a new range starts from its stored answer', () => {
  const asked = [];
  const peek = (stored) => (params) => { asked.push(params); return stored; };
  const held = { range: OCT_RANGE, data: { pageviews: 4 } };
  each([
    { name: 'comparison off', held, data: NOV, compare: 'off', stored: null, want: null, asks: 0 },
    { name: 'no figures yet', held: null, data: null, compare: 'previous', stored: null, want: null, asks: 0 },
    { name: 'figures without a readable series', held, data: { daily: daily('Mon') }, compare: 'previous', stored: null, want: null, asks: 0 },
    { name: 'same range: the held answer, not asked again', held, data: NOV, compare: 'previous', stored: { data: {} }, want: held, asks: 0 },
    { name: 'a new range with a stored answer', held: null, data: NOV, compare: 'previous', stored: { data: { pageviews: 2 } },
      want: { range: OCT_RANGE, data: { pageviews: 2 } }, asks: 1 },
    { name: 'a new range, nothing stored', held: { range: { dateFrom: '2026-09-01', dateTo: '2026-09-30' }, data: {} },
      data: NOV, compare: 'previous', stored: null, want: { range: OCT_RANGE, data: null }, asks: 1 },
  ], (c) => {
    asked.length = 0;
    const got = syncPrevious(c.held, c.data, c.compare, peek(c.stored));
    if (c.want === c.held) assert.equal(got, c.held, 'the very record held');
    else assert.deepEqual(got, c.want);
    assert.equal(asked.length, c.asks);
    if (c.asks) assert.deepEqual(asked[0], previousParams(OCT_RANGE));
  });
});

test('the same period last year is held and asked for like the previous period, with its own dates', () => {
  const YEAR_RANGE = { dateFrom: '2025-11-02', dateTo: '2025-11-04', days: 364 };
  const asked = [];
  const got = syncPrevious(null, NOV, 'year', (params) => { asked.push(params); return { data: { pageviews: 9 } }; });
  assert.deepEqual(got, { range: YEAR_RANGE, data: { pageviews: 9 } });
  assert.deepEqual(asked, [{ period: 'custom', date_from: '2025-11-02', date_to: '2025-11-04' }]);
  assert.equal(syncPrevious(got, NOV, 'year', () => assert.fail('not asked again')), got);
  assert.deepEqual(syncPrevious(got, NOV, 'previous', () => null), { range: OCT_RANGE, data: null }, 'another choice, another range');
});
