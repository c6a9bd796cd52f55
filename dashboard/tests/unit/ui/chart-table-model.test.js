import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildChartTable, toFigureText } from '../../../src/ui/chart-table-model.js';
import { buildLineConfig, buildBarConfig, buildDoughnutConfig } from '../../../src/ui/charts.js';
import { each } from '../helpers/each.js';

test('figures as the table shows them', () => {
  each([
    { v: 1234567, want: '1,234,567' }, { v: 0, want: '0' }, { v: 12.345, want: '12.35' }, { v: '1500', want: '1,500' },
    { v: null, want: '—' }, { v: undefined, want: '—' }, { v: '', want: '—' }, { v: { x: 'Mon', y: 7 }, want: '7' },
    { v: 'n/a', want: 'n/a' },
  ], (c) => assert.equal(toFigureText(c.v), c.want));
});

test('a daily line with a period to compare: one row per day, one column per series, gaps kept', () => {
  const config = buildLineConfig(['2026-11-30', '2026-12-01'], [
    { label: 'Pageviews', data: [1200, 1350] }, { label: 'Previous period', data: [null, 990] }]);
  assert.deepEqual(buildChartTable('line', config.data, 'Daily pageviews'), {
    name: 'Daily pageviews, line chart',
    caption: 'Daily pageviews',
    head: ['Date', 'Pageviews', 'Previous period'],
    rows: [['Nov 30, 2026', '1,200', '—'], ['Dec 1, 2026', '1,350', '990']], // days as a person reads them
  });
});

test('a bar chart without a title is named by its series', () => {
  const config = buildBarConfig(['/', '/pricing'], [40, 9], 'Views', true);
  const table = buildChartTable('bar', config.data, '');
  assert.equal(table.name, 'Views, bar chart');
  assert.deepEqual(table.head, ['Label', 'Views']);
  assert.deepEqual(table.rows, [['/', '40'], ['/pricing', '9']]);
  assert.deepEqual(buildChartTable('bar', buildBarConfig(['a'], [1]).data, '').head, ['Label', 'Count']);
});

test('a doughnut gives each slice its share', () => {
  const table = buildChartTable('doughnut', buildDoughnutConfig(['Linux', 'Windows', 'macOS'], [1, 2, 5]).data, 'Operating Systems');
  assert.equal(table.name, 'Operating Systems, doughnut chart');
  assert.deepEqual(table.head, ['Label', 'Value', 'Share']);
  assert.deepEqual(table.rows, [['Linux', '1', '12.5%'], ['Windows', '2', '25.0%'], ['macOS', '5', '62.5%']]);
  assert.deepEqual(buildChartTable('doughnut', { labels: ['a'], datasets: [{ data: [0] }] }, 'x').rows, [['a', '0', '—']], 'nothing to share');
});

test('missing data gives an empty table, never an error', () => {
  assert.deepEqual(buildChartTable('radar', undefined, ''), { name: 'Chart', caption: 'Chart', head: ['Label'], rows: [] });
});
