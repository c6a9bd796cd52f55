import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildPreviousRange, buildYearRange, buildCompareRange, alignPrevious, buildDelta, buildDeltas, toSpokenChange, describeDelta,
  isEmptyAnswer, hasNoData, buildChatComparison, coverageOf, describeCoverage,
} from '../../../../src/views/overview/compare-model.js';
import { each } from '../../helpers/each.js';
import { shiftDay } from '../../../../src/lib/days.js';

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
    { name: 'rise of a count', now: 1124, before: 1000, better: 1, want: { text: '▲ 12.4%', tone: 'good' } },
    { name: 'fall of a count', now: 969, before: 1000, better: 1, want: { text: '▼ 3.1%', tone: 'bad' } },
    { name: 'bounce rate rising is bad', now: 45, before: 40, better: -1, want: { text: '▲ 12.5%', tone: 'bad' } },
    { name: 'bounce rate falling is good', now: 30, before: 40, better: -1, want: { text: '▼ 25.0%', tone: 'good' } },
    { name: 'no change', now: 500, before: 500, better: 1, want: { text: '0.0%', tone: 'flat' } },
    { name: 'change that rounds to nothing', now: 100000, before: 100020, better: 1, want: { text: '0.0%', tone: 'flat' } },
    { name: 'large change keeps its separators', now: 12346, before: 100, better: 1, want: { text: '▲ 12,246.0%', tone: 'good' } },
    { name: 'down to zero', now: 0, before: 80, better: 1, want: { text: '▼ 100.0%', tone: 'bad' } },
    { name: 'previous zero', now: 80, before: 0, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'previous missing', now: 80, before: undefined, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'previous null', now: 80, before: null, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'current missing', now: undefined, before: 80, better: 1, want: { text: '—', tone: 'none' } },
    { name: 'text figures as the plugin may send them', now: '150', before: '100', better: 1, want: { text: '▲ 50.0%', tone: 'good' } },
    { name: 'text that is no number', now: 'n/a', before: 100, better: 1, want: { text: '—', tone: 'none' } },
  ], (c) => assert.deepEqual(buildDelta(c.now, c.before, c.better), c.want));
});

test('the four changes in card order; bounce rate is the one where less is better', () => {
  const now = { pageviews: 110, sessions: 90, avg_time: 60, bounce_rate: 55 };
  const before = { pageviews: 100, sessions: 100, avg_time: 60, bounce_rate: 50 };
  assert.deepEqual(buildDeltas(now, before).map((d) => [d.text, d.tone]), [
    ['▲ 10.0%', 'good'], ['▼ 10.0%', 'bad'], ['0.0%', 'flat'], ['▲ 5.0 pt', 'bad'],
  ]);
  assert.deepEqual(buildDeltas(now, null).map((d) => d.text), ['—', '—', '—', '—']);
});

test('a rate changes by points, not by per cent of itself', () => {
  each([
    { name: '42.1% to 42.6% is half a point', now: 42.6, before: 42.1, want: { text: '▲ 0.5 pt', tone: 'bad' } },
    { name: 'a fall of the bounce rate is good', now: 38, before: 40.25, want: { text: '▼ 2.3 pt', tone: 'good' } },
    { name: 'from 0% there is still a change', now: 12.5, before: 0, want: { text: '▲ 12.5 pt', tone: 'bad' } },
    { name: 'no change', now: 40, before: 40.04, want: { text: '0.0 pt', tone: 'flat' } },
    { name: 'no previous rate', now: 40, before: null, want: { text: '—', tone: 'none' } },
  ], (c) => {
    const { text, tone } = buildDelta(c.now, c.before, -1, true);
    assert.deepEqual({ text, tone }, c.want);
  });
  assert.equal(describeDelta(buildDelta(42.6, 42.1, -1, true)), 'up 0.5 percentage points on the previous period', '"pt" is for the eye');
  assert.equal(toSpokenChange(buildDelta(38, 40.25, -1, true), 'year'), 'down 2.3 percentage points on the same period last year');
});

test('a change as a screen reader says it', () => {
  each([
    { name: 'rise', now: 1124, before: 1000, want: 'up 12.4% on the previous period' },
    { name: 'fall, even where a fall is good', now: 969, before: 1000, better: -1, want: 'down 3.1% on the previous period' },
    { name: 'grouped digits kept', now: 13000, before: 1000, want: 'up 1,200.0% on the previous period' },
    { name: 'rounds to nothing', now: 1000.2, before: 1000, want: 'no change on the previous period' },
    { name: 'nothing to divide by', now: 5, before: 0, want: 'no previous figure to compare with' },
  ], (c) => assert.equal(toSpokenChange(buildDelta(c.now, c.before, c.better)), c.want));
});

// Each row is the first and last day a site answers for the period; every range keeps its weekdays.
test('the same period last year: the site\'s own days 52 weeks earlier, weekday for weekday', () => {
  const year = (dateFrom, dateTo) => ({ dateFrom, dateTo, days: 364 });
  each([
    { name: '7d on Tuesday 2026-12-01', daily: series('2026-11-25', '2026-12-01'), want: year('2025-11-26', '2025-12-02') },
    { name: '30d', daily: series('2026-11-02', '2026-12-01'), want: year('2025-11-03', '2025-12-02') },
    { name: '90d', daily: series('2026-09-03', '2026-12-01'), want: year('2025-09-04', '2025-12-02') },
    { name: 'thismonth on its first day', daily: series('2026-12-01'), want: year('2025-12-02', '2025-12-02') },
    { name: 'thismonth halfway', daily: series('2026-12-01', '2026-12-15'), want: year('2025-12-02', '2025-12-16') },
    { name: 'lastmonth: weekdays, not the calendar month', daily: series('2026-11-01', '2026-11-30'), want: year('2025-11-02', '2025-12-01') },
    { name: 'custom over New Year', daily: series('2026-12-28', '2027-01-03'), want: year('2025-12-29', '2026-01-04') },
    { name: 'custom January, last year\'s starts on the 2nd', daily: series('2027-01-01', '2027-01-31'), want: year('2026-01-02', '2026-02-01') },
    { name: 'custom over 29 February', daily: series('2028-02-27', '2028-03-02'), want: year('2027-02-28', '2027-03-04') },
    { name: '29 February alone', daily: series('2028-02-29'), want: year('2027-03-02', '2027-03-02') },
    { name: 'custom whose last year holds 29 February', daily: series('2025-02-27', '2025-03-02'), want: year('2024-02-29', '2024-03-03') },
    { name: 'custom February of a leap year', daily: series('2028-02-01', '2028-02-29'), want: year('2027-02-02', '2027-03-02') },
    { name: 'custom of a whole year ends where it starts', daily: series('2026-01-01', '2026-12-31'), want: year('2025-01-02', '2026-01-01') },
    { name: 'empty series', daily: [], want: null },
    { name: 'labels that are not dates', daily: series('Mon', 'Tue'), want: null },
    { name: 'last day before the first', daily: series('2026-12-05', '2026-12-01'), want: null },
  ], (c) => {
    const got = buildYearRange(c.daily);
    assert.deepEqual(got, c.want);
    if (got) assert.equal(new Date(got.dateFrom).getUTCDay(), new Date(c.daily[0].day).getUTCDay(), 'same weekday');
  });
});

test('the range read follows the choice', () => {
  const daily = series('2026-11-25', '2026-12-01');
  each([
    { choice: 'previous', want: buildPreviousRange(daily) },
    { choice: 'year', want: buildYearRange(daily) },
    { choice: 'off', want: null },
    { choice: 'tomorrow', want: null },
  ], (c) => assert.deepEqual(buildCompareRange(daily, c.choice), c.want, c.choice));
});

test('last year\'s series lines up with this year\'s by weekday', () => {
  const now = series('2026-12-01', '2026-12-02');
  assert.deepEqual(alignPrevious(now, [{ day: '2025-12-02', views: 40 }, { day: '2025-12-01', views: 99 }], 364), [40, null]);
});

test('an answer with no visit at all is no data; a failed read or a quiet period is not', () => {
  const days = (...views) => views.map((v, i) => ({ day: `2025-12-0${i + 1}`, views: v }));
  each([
    { name: 'nothing in the days asked', data: { pageviews: 0, sessions: 0, daily: [] }, want: true },
    { name: 'days of zeros', data: { pageviews: 0, sessions: 0, avg_time: 0, bounce_rate: 0, daily: days(0, 0) }, want: true },
    { name: 'figures absent', data: { daily: days(0) }, want: true },
    { name: 'one visit', data: { pageviews: 1, sessions: 1, daily: days(0, 1) }, want: false },
    { name: 'a day with views though the totals say none', data: { pageviews: 0, sessions: 0, daily: days(0, 3) }, want: false },
    { name: 'a failed read', data: {}, want: false },
    { name: 'no answer', data: null, want: false },
  ], (c) => {
    assert.equal(isEmptyAnswer(c.data), c.want);
    assert.equal(hasNoData(c.data, 'year'), c.want, 'year');
    assert.equal(hasNoData(c.data, 'previous'), false, 'the previous period keeps its "—"');
  });
});

test('change texts name the comparison', () => {
  const empty = { pageviews: 0, sessions: 0, daily: [] };
  each([
    { name: 'rise on last year', now: 1124, before: 1000, choice: 'year', want: 'up 12.4% on the same period last year' },
    { name: 'fall on last year', now: 969, before: 1000, choice: 'year', want: 'down 3.1% on the same period last year' },
    { name: 'no change on last year', now: 500, before: 500, choice: 'year', want: 'no change on the same period last year' },
    { name: 'last year zero: no infinity', now: 80, before: 0, choice: 'year', want: 'no figure from last year to compare with' },
    { name: 'rise on the previous period', now: 1124, before: 1000, choice: 'previous', want: 'up 12.4% on the previous period' },
  ], (c) => {
    const d = buildDelta(c.now, c.before);
    assert.equal(toSpokenChange(d, c.choice), c.want);
    assert.equal(describeDelta(d, c.choice), c.want);
  });
  const cards = buildDeltas({ pageviews: 5, sessions: 4, avg_time: 3, bounce_rate: 2 }, empty, 'year');
  assert.deepEqual(cards.map((d) => [d.text, d.tone]), Array(4).fill(['no data for last year', 'empty']));
  assert.equal(toSpokenChange(cards[0], 'year'), 'no data for last year');
  assert.deepEqual(buildDeltas({ pageviews: 5 }, empty, 'previous')[0], { text: 'no data for the previous period', tone: 'empty' },
    'a previous period without a day says so too');
});

test('the comparison told to the chat: which it is, its days, its figures, or no data', () => {
  const range = { dateFrom: '2025-11-26', dateTo: '2025-12-02', days: 364 };
  const year = 'the same period last year: 52 weeks earlier, so each weekday is compared with the same weekday';
  each([
    { name: 'last year\'s figures', choice: 'year', data: { pageviews: 900, sessions: 300, avg_time: 61, bounce_rate: 0, daily: [{ day: '2025-11-26', views: 90 }] },
      want: { compared_with: year, date_from: '2025-11-26', date_to: '2025-12-02', pageviews: 900, sessions: 300, avg_time: 61, bounce_rate: 0 } },
    { name: 'a site that was not live', choice: 'year', data: { pageviews: 0, sessions: 0, daily: [] },
      want: { compared_with: year, date_from: '2025-11-26', date_to: '2025-12-02', note: 'no data for last year' } },
    { name: 'the previous period', choice: 'previous', data: { pageviews: 7, sessions: 2, daily: [{ day: '2025-11-26', views: 7 }] },
      want: { compared_with: 'the previous period: the same number of days right before', date_from: '2025-11-26', date_to: '2025-12-02', pageviews: 7, sessions: 2 } },
    { name: 'off', choice: 'off', data: { pageviews: 7 }, want: null },
    { name: 'a previous period without a day', choice: 'previous', data: { daily: [] },
      want: { compared_with: 'the previous period: the same number of days right before', date_from: '2025-11-26', date_to: '2025-12-02', note: 'no data for the previous period' } },
    { name: 'a site live only since a day inside it: no figures, which would read as a rise', choice: 'previous',
      data: { pageviews: 70, sessions: 20, daily: [{ day: '2025-11-30', views: 30 }, { day: '2025-12-01', views: 40 }] },
      want: { compared_with: 'the previous period: the same number of days right before', date_from: '2025-11-26', date_to: '2025-12-02',
        note: 'the site has data only since 2025-11-30, after this period starts, so it is not compared' } },
    { name: 'a failed read', choice: 'previous', data: {}, want: null },
  ], (c) => assert.deepEqual(buildChatComparison(c.choice, range, c.data), c.want));
});

// The plugin answers no day before a site's first: a compared period whose answer starts later than
// the period itself is one the site went live in, and a change on it would measure the start.
test('whether the site covers the compared period', () => {
  const range = { dateFrom: '2026-11-05', dateTo: '2026-12-04', days: 30 };
  const rows = (...days) => days.map((day) => ({ day, views: 3 }));
  const zeros = (...days) => days.map((day) => ({ day, views: 0 }));
  each([
    { name: 'first day is the period\'s first', choice: 'previous', data: { pageviews: 9, daily: rows('2026-11-05', '2026-11-06') }, want: 'full' },
    { name: 'first day one after the period\'s first', choice: 'previous', data: { pageviews: 9, daily: rows('2026-11-06', '2026-11-07') }, want: 'partial' },
    { name: 'live since 2026-11-25: 10 days of 30', choice: 'previous', data: { pageviews: 900, daily: rows('2026-11-25', '2026-12-04') }, want: 'partial' },
    { name: 'rows out of order: the earliest counts', choice: 'previous', data: { pageviews: 9, daily: rows('2026-11-20', '2026-11-05') }, want: 'full' },
    { name: 'a quiet site: days without a visit from the start', choice: 'previous', data: { pageviews: 0, daily: zeros('2026-11-05', '2026-11-06') }, want: 'full' },
    { name: 'no day at all', choice: 'previous', data: { pageviews: 0, sessions: 0, daily: [] }, want: 'none' },
    { name: 'last year without a visit', choice: 'year', data: { pageviews: 0, sessions: 0, daily: zeros('2026-11-05') }, want: 'none' },
    { name: 'last year from a day inside it', choice: 'year', data: { pageviews: 40, daily: rows('2026-11-30') }, want: 'partial' },
    { name: 'a failed read shows "—", not a young site', choice: 'previous', data: {}, want: 'full' },
    { name: 'no comparison', choice: 'off', data: { pageviews: 9, daily: rows('2026-11-30') }, want: 'full' },
  ], (c) => assert.equal(coverageOf(c.data, range, c.choice), c.want, c.name));
});

test('a young site: no change on any card, and one sentence saying why with both days', () => {
  const current = { pageviews: 2470, sessions: 900, avg_time: 60, bounce_rate: 40,
    daily: Array.from({ length: 30 }, (_, i) => ({ day: shiftDay('2026-12-05', i), views: 80 })) };
  const previous = { pageviews: 910, sessions: 300, avg_time: 50, bounce_rate: 45,
    daily: Array.from({ length: 11 }, (_, i) => ({ day: shiftDay('2026-11-24', i), views: 80 })) };
  assert.deepEqual(buildDeltas(current, previous, 'previous').map((d) => [d.text, d.tone]),
    Array(4).fill(['previous period incomplete', 'empty']), 'not ▲ 171.4%');
  assert.equal(toSpokenChange(buildDeltas(current, previous, 'previous')[0]), 'previous period incomplete');
  const range = buildCompareRange(current.daily, 'previous');
  assert.equal(describeCoverage(previous, range, 'previous'),
    'No change is shown: this site’s data begin on Nov 24, 2026, after the start of the compared period (Nov 5, 2026).');
  assert.equal(describeCoverage({ ...previous, daily: [{ day: range.dateFrom, views: 1 }] }, range, 'previous'), '');
});
