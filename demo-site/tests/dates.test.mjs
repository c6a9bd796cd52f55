import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseDay, formatDay, resolvePeriod } from '../lib/dates.mjs';

const day = (text) => parseDay(text);
const span = (r) => (r.error ? r : { from: formatDay(r.from), to: formatDay(r.to) });

test('periods resolve to inclusive day ranges relative to today', () => {
  const cases = [
    { name: '7d ends today', today: '2026-12-01', period: '7d', want: { from: '2026-11-25', to: '2026-12-01' } },
    { name: '30d', today: '2026-12-01', period: '30d', want: { from: '2026-11-02', to: '2026-12-01' } },
    { name: '90d', today: '2026-12-01', period: '90d', want: { from: '2026-09-03', to: '2026-12-01' } },
    { name: 'thismonth on the 1st is one day', today: '2026-12-01', period: 'thismonth', want: { from: '2026-12-01', to: '2026-12-01' } },
    { name: 'lastmonth', today: '2026-12-01', period: 'lastmonth', want: { from: '2026-11-01', to: '2026-11-30' } },
    { name: 'lastmonth in January is last December', today: '2027-01-15', period: 'lastmonth', want: { from: '2026-12-01', to: '2026-12-31' } },
    { name: 'lastmonth across a leap February', today: '2028-03-10', period: 'lastmonth', want: { from: '2028-02-01', to: '2028-02-29' } },
    { name: 'custom as sent', today: '2026-12-01', period: 'custom', from: '2026-10-01', to: '2026-10-03', want: { from: '2026-10-01', to: '2026-10-03' } },
    { name: 'custom cut at today', today: '2026-12-01', period: 'custom', from: '2026-11-30', to: '2027-01-01', want: { from: '2026-11-30', to: '2026-12-01' } },
    { name: 'unknown key falls back to 30 days', today: '2026-12-01', period: 'week', want: { from: '2026-11-02', to: '2026-12-01' } },
  ];
  for (const c of cases) {
    assert.deepEqual(span(resolvePeriod(c.period, day(c.today), c.from, c.to)), c.want, c.name);
  }
});

test('custom ranges with unreadable dates are refused', () => {
  for (const [from, to] of [[undefined, '2026-10-01'], ['2026-02-31', '2026-03-01'], ['2026-1-01', '2026-10-01'], ['yesterday', 'today']]) {
    assert.ok(resolvePeriod('custom', day('2026-12-01'), from, to).error, `${from}..${to}`);
  }
});

test('a reversed custom range is empty', () => {
  const r = resolvePeriod('custom', day('2026-12-01'), '2026-10-05', '2026-10-01');
  assert.ok(r.from > r.to);
});
