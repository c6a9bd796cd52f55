// User Flow against the stand-in site: filter bar, KPIs, funnel, cascading explorer and journey table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView, cellTexts } from './helpers/index.mjs';

const t = useDashboard({ seed: 9 });
const X = '(exit)';

const FLOW = {
  total_sessions: 400,
  steps: {
    1: [{ page: X, sessions: 20 }, { page: '/', sessions: 12345 }, { page: '/shop', sessions: 35 }],
    2: [{ page: '/shop', sessions: 120 }],
    3: [{ page: '/cart', sessions: 90 }],
  },
  links: [
    { step: 1, from: '/', to: '/blog', count: 30 },
    { step: 1, from: '/', to: '/shop', count: 60 },
    { step: 1, from: '/', to: X, count: 60 },
    { step: 1, from: '/shop', to: X, count: 40 },
    { step: 2, from: '/shop', to: '/cart', count: 9 },
  ],
};

const columnTexts = (view) => view.locator('.vlt-explorer-col').evaluateAll((cols) => cols.map((c) => ({
  head: c.querySelector('.vlt-explorer-col-hdr').textContent,
  items: [...c.querySelectorAll('.vlt-explorer-item')].map((i) => i.querySelector('.vlt-explorer-item-label').textContent
    + ' ' + i.querySelector('.vlt-explorer-item-meta').textContent + (i.classList.contains('is-selected') ? ' *' : '')),
})));

test('explorer: KPIs, funnel, most common path, cascading on click', async () => {
  t.site.setData('user-flow/sources', { sources: ['google', 'news<b>'] });
  t.site.setData('filter-options', { pages: [{ value: '/p', label: 'Page P' }] });
  t.site.setData('user-flow', FLOW);
  const view = await openView(t, 'user-flow');
  await view.locator('.vlt-explorer-item').first().waitFor();

  assert.deepEqual(await view.locator('#vlt-uf-source option').allTextContents(), ['All Sources', 'google', 'news<b>']);
  assert.deepEqual(await view.locator('#vlt-uf-steps option').allTextContents(), ['2 steps', '3 steps', '4 steps', '5 steps']);
  assert.equal(await view.locator('#vlt-uf-steps').inputValue(), '4');
  assert.deepEqual(t.site.requestsTo('user-flow').at(-1).params, [['period', '30d'], ['steps', '4'], ['min_sessions', '1']]);

  assert.deepEqual(await view.locator('.vlt-kpi-value').allTextContents(), ['400', '2', '3', '25.0%']);
  assert.deepEqual(await view.locator('.vlt-funnel-step-pct').allTextContents(), ['100%', '1% of entry', '1% of entry']);
  assert.deepEqual(await view.locator('.vlt-funnel-step-count').allTextContents(), ['12,400', '120', '90']);

  assert.deepEqual(await columnTexts(view), [
    { head: 'Entry Page', items: [`${X} 20\u00a0(0%)`, `/ 12,345\u00a0(100%) *`, `/shop 35\u00a0(0%)`] },
    { head: 'Step 2', items: [`/shop 60\u00a0(40%) *`, `${X} 60\u00a0(40%)`, `/blog 30\u00a0(20%)`] },
    { head: 'Step 3', items: [`/cart 9\u00a0(100%) *`] },
  ]);
  assert.equal(await view.locator('.vlt-explorer-col').nth(2).locator('.vlt-explorer-item-arrow').count(), 0);
  assert.equal(await view.locator('.vlt-explorer-item.is-exit .vlt-explorer-item-arrow').count(), 0);

  // /shop at the entry only leads to the exit: it is listed alone, unselected, and the last column empties.
  await view.locator('.vlt-explorer-col').nth(0).locator('.vlt-explorer-item', { hasText: '/shop' }).click();
  const cols = await columnTexts(view);
  assert.deepEqual(cols.map((c) => c.items), [
    [`${X} 20\u00a0(0%)`, '/ 12,345\u00a0(100%)', '/shop 35\u00a0(0%) *'],
    [`${X} 40\u00a0(100%)`],
    [],
  ]);
  // Exit items do nothing.
  await view.locator('.vlt-explorer-col').nth(0).locator('.vlt-explorer-item.is-exit').click();
  assert.equal((await columnTexts(view))[0].items[2], '/shop 35\u00a0(0%) *');
});

test('filter: min sessions read leniently, sources and focus sent after the fixed keys; journey table stays chosen', async () => {
  t.site.setData('user-flow/sources', { sources: ['google'] });
  t.site.setData('filter-options', { pages: [{ value: '/p', label: 'Page P' }] });
  t.site.setData('user-flow', FLOW);
  t.site.setData('user-flow/journey', { rows: [{ from_page: '/', to_page: '/<i>', count: 2500 }] });
  const view = await openView(t, 'user-flow');
  await view.locator('#vlt-uf-btn-journey').click();
  await view.locator('table').waitFor();
  assert.deepEqual(await cellTexts(view.locator('table')), [['/', '/<i>', '2.5K']]);
  assert.deepEqual(t.site.requestsTo('user-flow/journey').at(-1).params, [['period', '30d'], ['limit', '100']]);
  assert.match(await view.locator('#vlt-uf-btn-journey').getAttribute('class'), /vlt-btn-primary/);

  const cases = [
    { min: '', steps: '2', want: [['period', '30d'], ['steps', '2'], ['min_sessions', '1']] },
    { min: '0', steps: '3', want: [['period', '30d'], ['steps', '3'], ['min_sessions', '1']] },
    { min: '5000', steps: '5', source: 'google', focus: '/p',
      want: [['period', '30d'], ['steps', '5'], ['min_sessions', '5000'], ['entry_source', 'google'], ['focus_page', '/p']] },
  ];
  for (const c of cases) {
    await view.locator('#vlt-uf-min').fill(c.min);
    await view.locator('#vlt-uf-steps').selectOption(c.steps);
    if (c.source) await view.locator('#vlt-uf-source').selectOption(c.source);
    if (c.focus) await view.locator('#vlt-uf-focus').selectOption(c.focus);
    const sent = t.site.waitForRequest('user-flow');
    await view.locator('#vlt-uf-filter-btn').click();
    assert.deepEqual((await sent).params, c.want, `min ${JSON.stringify(c.min)}`);
  }
  await view.locator('table').waitFor();
  assert.match(await view.locator('#vlt-uf-btn-journey').getAttribute('class'), /vlt-btn-primary/, 'the journey stays chosen');
});

test('edge cases: no steps, a single step, sources failing, journey failing', async () => {
  t.site.setFault('user-flow/sources', { status: 500 });
  t.site.setData('user-flow', { steps: {} });
  let view = await openView(t, 'user-flow');
  await view.getByText('No path data for the selected filters.').waitFor();
  assert.equal(await view.locator('.vlt-filter-bar, .vlt-kpi-grid').count(), 0, 'no bar without sources and options');

  t.site.reset();
  t.site.setData('user-flow', { total_sessions: 0, steps: { 1: [{ page: '/', sessions: 3 }] }, links: [{ step: 1, from: '/', to: '/a', count: 3 }] });
  t.site.setFault('user-flow/journey', { status: 500 });
  view = await openView(t, 'user-flow');
  await view.locator('.vlt-explorer-item').waitFor();
  assert.equal(await view.locator('.vlt-funnel').count(), 0);
  assert.equal(await view.locator('.vlt-explorer-item-arrow').count(), 0);
  assert.equal(await view.locator('.vlt-kpi-value').nth(3).textContent(), '—');
  await view.locator('#vlt-uf-btn-journey').click();
  await view.getByText('Could not load journey data.').waitFor();
  assert.equal(await view.locator('.vlt-kpi-grid').count(), 1);
});

// A straight path of `n` steps: one page per step, each leading to the next.
const pathOf = (n) => ({
  total_sessions: 100,
  steps: Object.fromEntries(Array.from({ length: n }, (_, i) => [i + 1, [{ page: `/step-${i + 1}`, sessions: 100 - i }]])),
  links: Array.from({ length: n - 1 }, (_, i) => ({ step: i + 1, from: `/step-${i + 1}`, to: `/step-${i + 2}`, count: 99 - i })),
});

// Columns whose right edge lies beyond what the row shows, and whether the row scrolls.
const explorerFit = (view) => view.locator('.vlt-explorer').evaluate((row) => {
  const edge = row.getBoundingClientRect().left + row.clientLeft + row.clientWidth;
  return {
    cut: [...row.children].filter((c) => c.getBoundingClientRect().right > edge + 0.5).map((c) => c.textContent.slice(0, 12)),
    scrolls: row.scrollWidth > row.clientWidth,
    shadow: getComputedStyle(row).backgroundImage,
  };
});

test('at the default 1200 px window four steps fit the explorer; five scroll and say so', async () => {
  await t.page.setViewportSize({ width: 1200, height: 800 });
  t.site.setData('user-flow', pathOf(4));
  const view = await openView(t, 'user-flow');
  await view.locator('.vlt-explorer-col').nth(3).locator('.vlt-explorer-item').waitFor();
  const four = await explorerFit(view);
  assert.deepEqual(four.cut, [], 'four columns whole');
  assert.equal(four.scrolls, false);

  t.site.setData('user-flow', pathOf(5));
  await view.locator('#vlt-uf-steps').selectOption('5');
  await view.locator('#vlt-uf-filter-btn').click();
  await view.locator('.vlt-explorer-col').nth(4).locator('.vlt-explorer-item').waitFor();
  const five = await explorerFit(view);
  assert.equal(five.scrolls, true, 'five columns of at least 200 px are wider than the row');
  assert.match(five.shadow, /radial-gradient/, 'the row shows an edge shadow where it is cut');
  const widths = await view.locator('.vlt-explorer-col').evaluateAll((cols) => cols.map((c) => c.getBoundingClientRect().width));
  assert.ok(widths.every((w) => w >= 200), `no column under 200 px: ${widths.join(', ')}`);
});
