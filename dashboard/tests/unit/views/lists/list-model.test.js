import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  optionsHtml, plainOptionsHtml, buildShares, distinctMediums, buildPagesParams,
  buildReferrersParams, buildCampaignsParams, sortLink, campaignChartLabel,
} from '../../../../src/views/lists/list-model.js';
import { each } from '../../helpers/each.js';

test('optionsHtml: placeholder first, object and string items, exact selection, escaping', () => {
  const cases = [
    { name: 'object item lists its label and sends its value', arr: [{ value: '/a', label: 'Page A' }], current: '',
      want: '<option value="">All Pages</option><option value="/a">Page A</option>' },
    { name: 'string item is value and label', arr: ['/b'], current: '/b',
      want: '<option value="">All Pages</option><option value="/b" selected>/b</option>' },
    { name: 'selection is exact, not a prefix', arr: ['/b', '/bc'], current: '/bc',
      want: '<option value="">All Pages</option><option value="/b">/b</option><option value="/bc" selected>/bc</option>' },
    { name: 'site text is escaped', arr: [{ value: '/x?"a"', label: '<b>&' }], current: '',
      want: '<option value="">All Pages</option><option value="/x?&quot;a&quot;">&lt;b&gt;&amp;</option>' },
    { name: 'absent list gives the placeholder only', arr: undefined, current: '',
      want: '<option value="">All Pages</option>' },
  ];
  each(cases, (c) => assert.equal(optionsHtml(c.arr, c.current, 'All Pages'), c.want, c.name));
});

test('plainOptionsHtml has no placeholder', () => {
  assert.equal(plainOptionsHtml(['/', { value: '/p', label: 'P' }]),
    '<option value="/">/</option><option value="/p">P</option>');
});

test('buildShares: shares of the listed rows', () => {
  const cases = [
    { name: 'one decimal of the listed total', rows: [{ v: 30 }, { v: 10 }, { v: 0 }], want: ['75.0', '25.0', '0.0'] },
    { name: 'all zero gives bare 0', rows: [{ v: 0 }, { v: 0 }], want: ['0', '0'] },
    { name: 'numeric text counts, absent counts 0', rows: [{ v: '1' }, {}, { v: 2 }], want: ['33.3', '0.0', '66.7'] },
    { name: 'empty list', rows: [], want: [] },
  ];
  each(cases, (c) => assert.deepEqual(buildShares(c.rows, 'v'), c.want, c.name));
});

test('distinctMediums keeps first appearance and drops empties', () => {
  assert.deepEqual(distinctMediums([{ medium: 'email' }, { medium: '' }, { medium: 'cpc' }, { medium: 'email' }, {}]),
    ['email', 'cpc']);
  assert.deepEqual(distinctMediums(undefined), []);
});

test('request parameters keep their order and drop empty filters', () => {
  const cases = [
    { name: 'pages defaults', got: buildPagesParams('7d', { path: '', browser: '', os: '', sort: 'views', sort_dir: 'desc' }),
      want: [['period', '7d'], ['limit', 100], ['sort', 'views'], ['sort_dir', 'desc']] },
    { name: 'pages filters after the sort', got: buildPagesParams('30d', { path: '/a', browser: '', os: 'Linux', sort: 'avg_time', sort_dir: 'asc' }),
      want: [['period', '30d'], ['limit', 100], ['sort', 'avg_time'], ['sort_dir', 'asc'], ['path', '/a'], ['os', 'Linux']] },
    { name: 'referrers without landing page', got: buildReferrersParams('7d', { ref_page: '' }),
      want: [['period', '7d'], ['limit', 100]] },
    { name: 'referrers with landing page', got: buildReferrersParams('7d', { ref_page: '/x' }),
      want: [['period', '7d'], ['limit', 100], ['ref_page', '/x']] },
    { name: 'campaigns with medium', got: buildCampaignsParams('90d', { medium: 'cpc' }),
      want: [['period', '90d'], ['limit', 100], ['medium', 'cpc']] },
  ];
  each(cases, (c) => assert.deepEqual(Object.entries(c.got), c.want, c.name));
});

test('sortLink: direction a click applies and the arrow on the current column', () => {
  const cases = [
    { name: 'current descending turns ascending', field: 'views', f: { sort: 'views', sort_dir: 'desc' },
      want: '<a href="#" class="vlt-sort-link" data-field="views" data-dir="asc">Views ↓</a>' },
    { name: 'current ascending turns descending', field: 'views', f: { sort: 'views', sort_dir: 'asc' },
      want: '<a href="#" class="vlt-sort-link" data-field="views" data-dir="desc">Views ↑</a>' },
    { name: 'other column sorts descending, no arrow', field: 'avg_time', f: { sort: 'views', sort_dir: 'desc' },
      want: '<a href="#" class="vlt-sort-link" data-field="avg_time" data-dir="desc">Views</a>' },
  ];
  each(cases, (c) => assert.equal(sortLink(c.field, 'Views', c.f), c.want, c.name));
});

test('campaignChartLabel takes the first non-empty of campaign and source', () => {
  assert.equal(campaignChartLabel({ campaign: 'spring', source: 'news' }), 'spring');
  assert.equal(campaignChartLabel({ campaign: '', source: 'news' }), 'news');
  assert.equal(campaignChartLabel({ campaign: '', source: '' }), '?');
});
