import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isShopActive, readFunnel, revenueText, buildFunnelRows, revenueChartData, productRowsHtml } from '../../../../src/views/woocommerce/woo-model.js';
import { each } from '../../helpers/each.js';

test('shop active only when the flag is truthy', () => {
  const cases = [[true, true], [false, false], [0, false], ['', false], [null, false], [undefined, false], [1, true]];
  each(cases, ([flag, want]) => assert.equal(isShopActive({ woocommerce_active: flag }), want, String(flag)));
});

test('conversions against the stage before', () => {
  const cases = [
    { name: 'normal', f: { views: 200, cart: 30, orders: 6 }, want: ['—', '15.0%', '20.0%'], counts: ['200', '30', '6'] },
    { name: 'zero views', f: { views: 0, cart: 0, orders: 0 }, want: ['—', '0.0%', '0.0%'], counts: ['0', '0', '0'] },
    { name: 'funnel absent', f: readFunnel({}), want: ['—', '0.0%', '0.0%'], counts: ['0', '0', '0'] },
    { name: 'orders without cart', f: { views: 10, cart: 0, orders: 2 }, want: ['—', '0.0%', '0.0%'], counts: ['10', '0', '2'] },
  ];
  each(cases, (c) => {
    const rows = buildFunnelRows(c.f);
    assert.deepEqual(rows.map((r) => r.conversion), c.want, c.name);
    assert.deepEqual(rows.map((r) => r.count), c.counts, c.name);
    assert.deepEqual(rows.map((r) => r.stage), ['Product Views', 'Add to Cart', 'Orders']);
  });
});

test('revenue text: dollar sign, two decimals, grouped in the user\'s format, numbers only', () => {
  const cases = [[1234.5, '$1,234.50'], [3612.4, '$3,612.40'], ['1234.5', '$0.00'], [undefined, '$0.00'], [0, '$0.00'], [1234567.891, '$1,234,567.89'], [NaN, '$0.00']];
  each(cases, ([v, want]) => assert.equal(revenueText(v), want, String(v)));
});

test('revenue chart reads decimal text', () => {
  assert.deepEqual(revenueChartData([{ day: 'Mon', revenue: '12.50' }, { day: 'Tue', revenue: 3 }]),
    { labels: ['Mon', 'Tue'], values: [12.5, 3] });
  assert.deepEqual(revenueChartData(undefined), { labels: [], values: [] });
});

test('product rows: rank, name cut to 40 then escaped, empty list', () => {
  const html = productRowsHtml([{ product_name: `${'p'.repeat(50)}`, views: 2500 }, { product_name: 'Mug <b>&', views: 1 }], 'views');
  assert.equal(html, `<tr><td>1</td><td>${'p'.repeat(39)}…</td><td>2.5K</td></tr><tr><td>2</td><td>Mug &lt;b&gt;&amp;</td><td>1</td></tr>`);
  assert.equal(productRowsHtml([], 'events'), '<tr><td colspan="3">No data.</td></tr>');
});
