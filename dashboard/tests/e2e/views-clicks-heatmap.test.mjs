// Clicks and Heatmap against the stand-in site: table and bars, page picker, painted canvas, hotspot tooltip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, chartOf, cellTexts } from './helpers/index.mjs';

const t = useDashboard({ seed: 11 });

const pixel = (page, x, y) => page.evaluate(([px, py]) => [...document.getElementById('c-heatmap')
  .getContext('2d').getImageData(px, py, 1, 1).data], [x, y]);

const near = (got, want, name) => want.forEach((v, i) => assert.ok(Math.abs(got[i] - v) <= 3, `${name}: ${got} vs ${want}`));

test('Clicks: rows without rank, dash for an empty destination, bars labelled by the first non-empty text', async () => {
  t.site.setData('clicks', { clicks: [
    { href_protocol: 'https', href_value: 'https://a.test/x', element_tag: 'a', element_text: 'Buy', count: 1500 },
    { href_protocol: 'tel', href_value: '', element_tag: 'button', element_text: 'Call <us>', count: 7 },
  ] });
  const view = await openView(t, 'clicks');
  await t.page.waitForFunction(() => window.Chart.getChart('c-click-bar'));
  assert.deepEqual(await cellTexts(view.locator('table.vlt-table')), [
    ['https', 'https://a.test/x', 'a', 'Buy', '1.5K'],
    ['tel', '—', 'button', 'Call <us>', '7'],
  ]);
  const chart = await chartOf(t.page, 'c-click-bar');
  assert.deepEqual([chart.labels, chart.values, chart.label, chart.indexAxis],
    [['https://a.test/x', 'Call <us>'], [1500, 7], 'Clicks', 'y']);
  assert.deepEqual(t.site.requestsTo('clicks').at(-1).params, [['period', '30d']]);
});

test('Heatmap: picker falls back to pages, paints the dot and guides, tooltip follows the pointer', async () => {
  t.site.setData('filter-options', { heatmap_pages: [], pages: ['/first', { value: '/second', label: 'Second' }] });
  t.site.setData('heatmap', [{ x: 50, y: 50, weight: 3, elements: [{ text: ' Sign up ', tag: 'button', count: 3 }] }]);
  t.site.setData('clicks', { clicks: [] });
  const view = await openView(t, 'heatmap');
  await view.locator('#c-heatmap').waitFor();
  assert.deepEqual(await view.locator('#vlt-hm-page option').allTextContents(), ['/first', 'Second']);
  assert.deepEqual(t.site.requestsTo('heatmap').at(-1).params, [['period', '30d'], ['page', '/first']]);
  assert.deepEqual(t.site.requestsTo('clicks').at(-1).params, [['period', '30d'], ['page', '/first']]);
  assert.equal(await view.locator('.vlt-hm-meta').textContent(), '3 interactions');
  assert.equal(await view.locator('.vlt-hm-table-wrap .vlt-empty').textContent(), 'No element click data for this page.');

  near(await pixel(t.page, 270, 378), [215, 79, 42], 'centre of the heaviest dot');
  near(await pixel(t.page, 100, 100), [17, 28, 43], 'background');
  near(await pixel(t.page, 100, 189), [31, 42, 56], 'depth band at 25 %');

  const box = await view.locator('#c-heatmap').boundingBox();
  const at = (fx, fy) => t.page.mouse.move(box.x + box.width * fx, box.y + box.height * fy);
  const tip = view.locator('#vlt-hm-tip');
  await at(0.53, 0.5);
  await tip.waitFor();
  assert.equal(await tip.locator('.vlt-hm-tip-head').textContent(), '3 clicks · (50%, 50%)');
  assert.equal(await tip.locator('td').first().textContent(), 'Sign up <button>');
  await at(0.57, 0.5);
  await tip.waitFor({ state: 'hidden' });
  await at(0.5, 0.5 + 0.06 * 540 / 756);
  await tip.waitFor({ state: 'hidden' });

  const load = t.site.waitForRequest('heatmap');
  await view.locator('#vlt-hm-page').selectOption('/second');
  assert.deepEqual((await load).params, [['period', '30d'], ['page', '/second']]);
  await view.locator('.vlt-hm-path', { hasText: '/second' }).waitFor();
});

test('Heatmap: click rows without heat points, nothing at all, and a failing load', async () => {
  t.site.setData('filter-options', {});
  t.site.setData('heatmap', []);
  t.site.setData('clicks', { clicks: [{ element_text: '   ', href_value: '/signup', element_tag: 'a', count: 4 }] });
  let view = await openView(t, 'heatmap');
  await view.locator('#c-heatmap').waitFor();
  assert.deepEqual(await view.locator('#vlt-hm-page option').allTextContents(), ['/']);
  assert.equal(await view.locator('.vlt-hm-meta').textContent(), '0 interactions');
  assert.equal(await view.locator('.vlt-hm-label').textContent(), '/signup<a>');
  near(await pixel(t.page, 270, 300), [17, 28, 43], 'an empty dark canvas');

  t.site.reset();
  t.site.setData('filter-options', { heatmap_pages: ['/quiet'] });
  t.site.setData('heatmap', []);
  t.site.setData('clicks', { clicks: [] });
  view = await openView(t, 'heatmap');
  const empty = view.locator('#vlt-hm-results .vlt-empty');
  await empty.waitFor();
  assert.equal(await empty.innerHTML(), 'No click data for <code>/quiet</code> in this period.');

  t.site.reset();
  t.site.setFault('filter-options', { status: 500 });
  t.site.setFault('heatmap', { status: 500 });
  view = await openView(t, 'heatmap');
  await view.getByText('Could not load heatmap data. Please try again.').waitFor();
  assert.deepEqual(await view.locator('#vlt-hm-page option').allTextContents(), ['/']);
});
