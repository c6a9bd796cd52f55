// A view drawn five times acts once: its controls belong to the drawing on screen, never to the
// view's container, which outlives every drawing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView } from './helpers/index.mjs';

const t = useDashboard({ seed: 5 });
const PERIODS = ['7d', '90d', '30d', '7d', '30d'];

// Requests the page sent to one plugin endpoint, seen from the browser, so none in flight is missed.
function countSent(page, endpoint) {
  const sent = [];
  page.on('request', (r) => { if (new URL(r.url()).pathname.endsWith(`/vlt/v1/${endpoint}`)) sent.push(r); });
  return sent;
}

const CASES = [
  {
    name: 'Pages: Filter', view: 'pages', control: '#vlt-pages-filter-btn', endpoint: 'pages',
    act: async (page) => { await page.selectOption('#vlt-f-sort-dir', 'asc'); await page.click('#vlt-pages-filter-btn'); },
  },
  {
    name: 'Heatmap: another page', view: 'heatmap', control: '#vlt-hm-page option:nth-child(2)', endpoint: 'heatmap',
    act: async (page) => {
      const second = await page.locator('#vlt-hm-page option').nth(1).getAttribute('value');
      await page.selectOption('#vlt-hm-page', second);
    },
  },
  {
    name: 'Export: Download CSV', view: 'export', control: '#vlt-export-csv', endpoint: 'export',
    act: async (page) => { await page.click('#vlt-export-csv'); },
  },
];

for (const c of CASES) {
  test(`${c.name}: drawn five times, one action acts once`, async () => {
    const view = await openView(t, c.view);
    for (const period of PERIODS) {
      await t.page.selectOption('#vlt-period-select', period);
      await view.locator(c.control).waitFor({ state: 'attached' });
    }
    await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
    const sent = countSent(t.page, c.endpoint);
    const first = t.page.waitForRequest((r) => new URL(r.url()).pathname.endsWith(`/vlt/v1/${c.endpoint}`));
    await c.act(t.page);
    await first;
    // Copies would leave in the same task as the first: one round trip to the page lets them show.
    await t.page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
    assert.equal(sent.length, 1);
  });
}
