import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toKpiItems, toDailySeries, buildPagesRows, buildReferrerRows, NO_DATA_ROW } from '../../../../src/views/overview/overview-model.js';
import { each } from '../../helpers/each.js';

test('KPI items: labels in order, each through its formatter', () => {
  const cases = [
    { name: 'all present', data: { pageviews: 15320, sessions: 812, avg_time: 125, bounce_rate: 42 },
      want: ['15.3K', '812', '2m 5s', '42.0%'] },
    { name: 'zero time, zero rate', data: { pageviews: 0, sessions: 0, avg_time: 0, bounce_rate: 0 },
      want: ['0', '0', '—', '0.0%'] },
    { name: 'all absent', data: {}, want: ['—', '—', '—', '—'] },
    { name: 'null payload', data: null, want: ['—', '—', '—', '—'] },
  ];
  each(cases, (c) => {
    const items = toKpiItems(c.data);
    assert.deepEqual(items.map((i) => i.label), ['Pageviews', 'Sessions', 'Avg. Time', 'Bounce Rate'], c.name);
    assert.deepEqual(items.map((i) => i.value), c.want, c.name);
  });
});

test('daily series: order kept, labels unchanged; a missing series is an error', () => {
  assert.deepEqual(toDailySeries({ daily: [{ day: '2024-03-02', views: 5 }, { day: '2024-03-01', views: 7 }] }),
    { labels: ['2024-03-02', '2024-03-01'], values: [5, 7] });
  assert.deepEqual(toDailySeries({ daily: [] }), { labels: [], values: [] });
  each([{}, null, { daily: null }, { daily: 'x' }], (data) => assert.throws(() => toDailySeries(data), /daily/));
});

test('table rows: rank, escaped text in a path cell, formatted count; empty and direct cases', () => {
  assert.equal(buildPagesRows({ pages: [{ page: '/a?x=<b>', views: 1500 }, { page: '/b', views: 3 }] }),
    '<tr><td>1</td><td class="vlt-td-path" title="/a?x=&lt;b&gt;">/a?x=&lt;b&gt;</td><td>1.5K</td></tr>' +
    '<tr><td>2</td><td class="vlt-td-path" title="/b">/b</td><td>3</td></tr>');
  const cases = [
    { name: 'empty pages', got: buildPagesRows({ pages: [] }), want: NO_DATA_ROW },
    { name: 'absent pages', got: buildPagesRows({}), want: NO_DATA_ROW },
    { name: 'empty referrers', got: buildReferrerRows({ referrers: [] }), want: NO_DATA_ROW },
    { name: 'direct visits', got: buildReferrerRows({ referrers: [{ domain: '', pageviews: 9 }, { pageviews: 1 }] }),
      want: '<tr><td>1</td><td class="vlt-td-path" title="(direct)">(direct)</td><td>9</td></tr>' +
        '<tr><td>2</td><td class="vlt-td-path" title="(direct)">(direct)</td><td>1</td></tr>' },
    { name: 'domain with markup', got: buildReferrerRows({ referrers: [{ domain: '"><script>', pageviews: 1 }] }),
      want: '<tr><td>1</td><td class="vlt-td-path" title="&quot;&gt;&lt;script&gt;">&quot;&gt;&lt;script&gt;</td><td>1</td></tr>' },
  ];
  each(cases, (c) => assert.equal(c.got, c.want, c.name));
  assert.equal(NO_DATA_ROW, '<tr><td colspan="3">No data.</td></tr>');
  const six = buildPagesRows({ pages: Array.from({ length: 6 }, (_, i) => ({ page: '/' + i, views: i })) });
  assert.equal(six.match(/<tr>/g).length, 6, 'every row shown, not cut to five');
});
