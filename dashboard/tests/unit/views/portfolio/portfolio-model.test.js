import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildSiteRow, sortRows, buildTotals, buildStatus, toSortChoice,
} from '../../../../src/views/portfolio/portfolio-model.js';
import { each } from '../../helpers/each.js';

const site = (id, label, port = 8000) => ({ id, label, siteUrl: `https://${label.toLowerCase().replace(/ /g, '-')}.example:${port}` });
const answer = (pageviews, sessions, extra = {}) => ({
  pageviews, sessions, avg_time: 125, bounce_rate: 41.25, daily: [{ day: '2026-11-30', views: 5 }, { day: '2026-12-01', views: 7 }], ...extra,
});
// The compared period's answers hold days of their own period: the two days before, or 52 weeks back.
const previousOf = (pageviews, sessions, extra = {}) =>
  answer(pageviews, sessions, { daily: [{ day: '2026-11-28', views: 4 }, { day: '2026-11-29', views: 6 }], ...extra });
const lastYearOf = (pageviews, sessions, extra = {}) =>
  answer(pageviews, sessions, { daily: [{ day: '2025-12-01', views: 4 }, { day: '2025-12-02', views: 6 }], ...extra });
const entry = (s, data, previous = null, more = {}) => ({ site: s, data, previous, asOf: undefined, outcome: 'live', ...more });
// 2026-12-01 14:32 local time: "as of 14:32" the same day.
const NOW = new Date(2026, 11, 1, 18, 0).getTime();
const AT = new Date(2026, 11, 1, 14, 32).getTime();

test('a site\'s row: the Overview\'s four figures and formats, its change with spoken words, its daily line', () => {
  const row = buildSiteRow(entry(site('a', 'Shop'), answer(15320, 1000), previousOf(10000, 1250, { avg_time: 125, bounce_rate: 40 })), 'previous', NOW);
  assert.deepEqual(row.figures, ['15.3K', '1.0K', '2m 5s', '41.3%']);
  assert.deepEqual(row.deltas.map((d) => [d.text, d.tone, d.words]), [
    ['▲ 53.2%', 'good', 'up 53.2% on the previous period'],
    ['▼ 20.0%', 'bad', 'down 20.0% on the previous period'],
    ['0.0%', 'flat', 'no change on the previous period'],
    ['▲ 1.3 pt', 'bad', 'up 1.3 percentage points on the previous period'], // a rate changes by points
  ]);
  assert.equal(Math.round(row.change * 10) / 10, 53.2);
  assert.deepEqual(row.daily, [5, 7]);
  assert.deepEqual([row.host, row.label, row.status.text], ['shop.example:8000', 'Shop', 'live']);
});

test('no change shown when Compare is off, or while the previous period has not come', () => {
  each([
    { name: 'compare off', compare: 'off', previous: previousOf(10, 10) },
    { name: 'previous not in yet', compare: 'previous', previous: null },
  ], (c) => {
    const row = buildSiteRow(entry(site('a', 'Shop'), answer(20, 20), c.previous), c.compare, NOW);
    assert.equal(row.deltas, null);
    assert.equal(row.change, null);
  });
});

test('a site without figures: dashes, no line, and its state', () => {
  const row = buildSiteRow(entry(site('a', 'Shop'), null, null, { outcome: 'password' }), 'previous', NOW);
  assert.deepEqual(row.figures, ['—', '—', '—', '—']);
  assert.deepEqual([row.pageviews, row.daily, row.status.state], [null, [], 'password']);
});

test('the state of a row, with the time of stored figures', () => {
  each([
    { name: 'live', outcome: 'live', hasFigures: true, asOf: undefined, want: ['live', 'live'] },
    { name: 'waiting, nothing to show', outcome: 'waiting', hasFigures: false, asOf: undefined, want: ['waiting', 'loading…'] },
    { name: 'waiting behind stored figures', outcome: 'waiting', hasFigures: true, asOf: AT, want: ['waiting', 'updating, figures as of 14:32'] },
    { name: 'waiting behind this visit\'s own answer', outcome: 'waiting', hasFigures: true, asOf: undefined, want: ['live', 'live'] },
    { name: 'down with stored figures', outcome: 'down', hasFigures: true, asOf: AT, want: ['down', 'site down, figures as of 14:32'] },
    { name: 'down, stored at an unknown time', outcome: 'down', hasFigures: true, asOf: null, want: ['down', 'site down, figures as of an earlier visit'] },
    { name: 'down with nothing stored', outcome: 'down', hasFigures: false, asOf: undefined, want: ['down', 'site down'] },
    { name: 'offline', outcome: 'offline', hasFigures: true, asOf: AT, want: ['down', 'offline, figures as of 14:32'] },
    { name: 'password refused', outcome: 'refused', hasFigures: false, asOf: undefined, want: ['password', 'needs its password again'] },
    { name: 'keyring gave no password', outcome: 'password', hasFigures: true, asOf: AT, want: ['password', 'needs its password again, figures as of 14:32'] },
    { name: 'other failure', outcome: 'failed', hasFigures: false, asOf: undefined, error: new Error('HTTP 404'), want: ['failed', 'could not load (HTTP 404)'] },
  ], (c) => {
    const s = buildStatus(c, NOW);
    assert.deepEqual([s.state, s.text], c.want);
  });
});

// Rows as buildSiteRow gives them, reduced to what sorting reads.
const row = (id, label, pageviews, change) => ({ id, label, host: `${id}.example`, pageviews, change });

test('sorting: biggest change either way first, then pageviews, by name; unknown figures last', () => {
  const rows = [
    row('a', 'alpha', 500, 3), row('b', 'Bravo', 900, -12.5), row('c', 'charlie', 100, null),
    row('d', 'delta', null, null), row('e', 'Echo', 700, 3), row('f', 'site 10', 900, 12.5), row('g', 'site 9', 50, 0),
  ];
  each([
    { sort: 'change', want: ['b', 'f', 'e', 'a', 'g', 'c', 'd'] },
    { sort: 'pageviews', want: ['b', 'f', 'e', 'a', 'c', 'g', 'd'] },
    { sort: 'name', want: ['a', 'b', 'c', 'd', 'e', 'g', 'f'] },
    { sort: 'nonsense', want: ['b', 'f', 'e', 'a', 'g', 'c', 'd'] },
  ], (c) => assert.deepEqual(sortRows(rows, c.sort).map((r) => r.id), c.want, c.sort));
  assert.deepEqual(rows.map((r) => r.id), ['a', 'b', 'c', 'd', 'e', 'f', 'g'], 'the rows given stay as they were');
});

test('the remembered order: only a known one, else biggest change', () => {
  each([['name', 'name'], ['pageviews', 'pageviews'], ['change', 'change'], [null, 'change'], ['__proto__', 'change']],
    ([text, want]) => assert.equal(toSortChoice(text), want));
});

test('totals: pageviews and sessions summed over the sites with figures, changes over those with both periods', () => {
  const a = entry(site('a', 'A'), answer(1000, 400), previousOf(800, 400));
  const b = entry(site('b', 'B'), answer('2500', 600), {}); // its comparison failed
  const c = entry(site('c', 'C'), null); // nothing yet
  const rows = [a, b, c].map((e) => buildSiteRow(e, 'previous', NOW));
  const totals = buildTotals(rows, [a, b, c], 'previous');
  assert.deepEqual([totals.pageviews, totals.sessions, totals.text], ['3.5K', '1.0K', 'Total of 2 of 3 sites']);
  assert.deepEqual(totals.deltas.map((d) => d.text), ['▲ 25.0%', '0.0%'], 'B has no previous figures and is left out');

  const off = buildTotals(rows.slice(0, 2), [a, b], 'off');
  assert.deepEqual([off.pageviews, off.text, off.deltas], ['3.5K', 'Total of 2 sites', null]);
  const none = buildTotals([rows[2]], [c], 'previous');
  assert.deepEqual([none.pageviews, none.sessions, none.text, none.deltas], ['—', '—', 'Total of 0 of 1 sites', null]);
});

test('compared with last year: the words say so; a site without last year\'s data says it once and sorts as unknown', () => {
  const shop = entry(site('a', 'Shop'), answer(15320, 1000), lastYearOf(10000, 1250, { avg_time: 125, bounce_rate: 40 }));
  const young = entry(site('b', 'New Blog'), answer(800, 300), { pageviews: 0, sessions: 0, avg_time: 0, bounce_rate: 0, daily: [] });
  const failed = entry(site('c', 'Recipes'), answer(500, 200), {});
  const rows = [shop, young, failed].map((e) => buildSiteRow(e, 'year', NOW));
  assert.deepEqual(rows[0].deltas.map((d) => d.words), [
    'up 53.2% on the same period last year', 'down 20.0% on the same period last year',
    'no change on the same period last year', 'up 1.3 percentage points on the same period last year',
  ]);
  assert.deepEqual(rows[1].deltas.map((d) => d && [d.text, d.tone, d.words]),
    [['no data for last year', 'empty', 'no data for last year'], null, null, null]);
  assert.deepEqual(rows.map((r) => r.change === null), [false, true, true]);
  assert.deepEqual(rows[2].deltas.map((d) => d.text), ['—', '—', '—', '—'], 'a failed read is not "no data"');

  const totals = buildTotals(rows, [shop, young, failed], 'year');
  assert.deepEqual(totals.deltas.map((d) => [d.text, d.words]), [
    ['▲ 53.2%', 'up 53.2% on the same period last year'], ['▼ 20.0%', 'down 20.0% on the same period last year'],
  ], 'only the sites with last year\'s figures');
});

test('a site live only since a day inside the previous period: no change, last in "biggest change", left out of the totals\' change', () => {
  const shop = entry(site('a', 'Shop'), answer(1000, 400), previousOf(800, 400));
  // Its previous answer starts on its first day, 2026-11-29, a day after the period's own first.
  const young = entry(site('b', 'New Blog'), answer(5000, 2000), answer(1000, 500, { daily: [{ day: '2026-11-29', views: 9 }] }));
  const rows = [shop, young].map((e) => buildSiteRow(e, 'previous', NOW));
  assert.deepEqual(rows[1].deltas.map((d) => d && [d.text, d.tone, d.words]),
    [['previous period incomplete', 'empty', 'previous period incomplete'], null, null, null]);
  assert.equal(rows[1].change, null);
  assert.deepEqual(sortRows(rows, 'change').map((r) => r.id), ['a', 'b'], 'its false rise does not lead');
  const totals = buildTotals(rows, [shop, young], 'previous');
  assert.deepEqual(totals.deltas.map((d) => d.text), ['▲ 25.0%', '0.0%'], 'Shop alone');
  assert.equal(totals.pageviews, '6.0K', 'its figures still count in the sums');
  assert.equal(totals.leftOut, 1);
  assert.equal(totals.note, 'Time and rates are per site, not summed. The change leaves out 1 site whose data begin inside the compared period.');
  assert.equal(buildTotals(rows.slice(0, 1), [shop], 'previous').note, 'Time and rates are per site, not summed.');
});
