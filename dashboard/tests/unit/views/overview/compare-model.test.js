import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildPreviousRange, alignPrevious, buildDelta, buildDeltas } from '../../../../src/views/overview/compare-model.js';
import { each } from '../../helpers/each.js';

const series = (...days) => days.map((day, i) => ({ day, views: i + 1 }));

test('previous range: the same number of days right before the first day the site returned', () => {
  each([
    { name: 'seven days', daily: series('2026-11-25', '2026-11-26', '2026-11-27', '2026-11-28', '2026-11-29', '2026-11-30', '2026-12-01'),
      want: { dateFrom: '2026-11-18', dateTo: '2026-11-24', days: 7 } },
    { name: 'one day', daily: series('2026-03-01'), want: { dateFrom: '2026-02-28', dateTo: '2026-02-28', days: 1 } },
    { name: 'across a year and a leap day', daily: series('2024-01-01', '2024-03-01'),
      want: { dateFrom: '2023-11-01', dateTo: '2023-12-31', days: 61 } },
    { name: 'gaps in the series count as days', daily: series('2026-12-01', '2026-12-10'),
      want: { dateFrom: '2026-11-21', dateTo: '2026-11-30', days: 10 } },
    { name: 'empty series', daily: [], want: null },
    { name: 'no series', daily: undefined, want: null },
    { name: 'labels that are not dates', daily: series('Mon', 'Tue'), want: null },
    { name: 'impossible date', daily: series('2026-02-30', '2026-03-02'), want: null },
    { name: 'last day before the first', daily: series('2026-12-05', '2026-12-01'), want: null },
  ], (c) => assert.deepEqual(buildPreviousRange(c.daily), c.want));
});

test('previous series aligned day by day by date, with gaps where the previous period has none', () => {
  const current = series('2026-12-01', '2026-12-02', '2026-12-03');
  const previous = [{ day: '2026-11-28', views: 7 }, { day: '2026-11-30', views: 9 }, { day: 'junk', views: 1 }];
  assert.deepEqual(alignPrevious(current, previous, 3), [7, null, 9]);
  assert.deepEqual(alignPrevious(current, undefined, 3), [null, null, null]);
  assert.deepEqual(alignPrevious(current, [{ day: '2026-11-28', views: 0 }], 3), [0, null, null], 'a zero is a figure');
});

test('one KPI change: arrow, one decimal, tone by the better direction, "—" without a base', () => {
  each([
    { name: 'rise of a count', now: 1124, before: 1000, better: 1, want: { text: '▲ 12.4 %', tone: 'good' } },
    { name: 'fall of a count', now: 969, before: 1000, better: 1, want: { text: '▼ 3.1 %', tone: 'bad' } },
    { name: 'bounce rate rising is bad', now: 45, before: 40, better: -1, want: { text: '▲ 12.5 %', tone: 'bad' } },
    { name: 'bounce rate falling is good', now: 30, before: 40, better: -1, want: { text: '▼ 25.0 %', tone: 'good' } },
    { name: 'no change', now: 500, before: 500, better: 1, want: { text: '0.0 %', tone: 'flat' } },
    { name: 'change that rounds to nothing', now: 100000, before: 100020, better: 1, want: { text: '0.0 %', tone: 'flat' } },
    { name: 'large change keeps its separators', now: 12346, before: 100, better: 1, want: { text: '▲ 12,246.0 %', tone: 'good' } },
    { name: 'down to zero', now: 0, before: 80, better: 1, want: { text: '▼ 100.0 %', tone: 'bad' } },
    { name: 'previous zero', now: 80, before: 0, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'previous missing', now: 80, before: undefined, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'previous null', now: 80, before: null, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'current missing', now: undefined, before: 80, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'text figures as the plugin may send them', now: '150', before: '100', better: 1, want: { text: '▲ 50.0 %', tone: 'good' } },
    { name: 'text that is no number', now: 'n/a', before: 100, better: 1, want: { text: '—', tone: 'none' } },
  ], (c) => assert.deepEqual(buildDelta(c.now, c.before, c.better), c.want));
});

test('the four changes in card order; bounce rate is the one where less is better', () => {
  const now = { pageviews: 110, sessions: 90, avg_time: 60, bounce_rate: 55 };
  const before = { pageviews: 100, sessions: 100, avg_time: 60, bounce_rate: 50 };
  assert.deepEqual(buildDeltas(now, before).map((d) => [d.text, d.tone]), [
    ['▲ 10.0 %', 'good'], ['▼ 10.0 %', 'bad'], ['0.0 %', 'flat'], ['▲ 10.0 %', 'bad'],
  ]);
  assert.deepEqual(buildDeltas(now, null).map((d) => d.text), ['—', '—', '—', '—']);
});
