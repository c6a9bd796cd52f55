// Keyboard only: Tab order from the page's start, focus always drawn, menus and dialogs that take
// focus in and give it back on Escape, the add-site dialog keeping focus inside, and charts that
// speak (named canvas, figures table, "Table" toggle) and keep still under reduced motion.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { VIEWS } from '../../src/views/index.js';
import { useDashboard, openSite, openView, chartOf } from './helpers/index.mjs';

const t = useDashboard({ seed: 4, synced: true });

// What has focus: its id, else its first class, else its tag; and whether an outline or ring shows.
const focused = () => t.page.evaluate(() => {
  const el = document.activeElement;
  const style = getComputedStyle(el);
  const ring = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
  return {
    key: el.id ? `#${el.id}` : el.classList[0] ? `.${el.classList[0]}` : el.tagName.toLowerCase(),
    view: el.dataset.view || null,
    drawn: ring || style.boxShadow !== 'none',
  };
});

async function tabUntil(done, limit = 60) {
  const seen = [];
  for (let i = 0; i < limit; i++) {
    await t.page.keyboard.press('Tab');
    const f = await focused();
    seen.push(f);
    if (done(f)) return seen;
  }
  assert.fail(`not reached in ${limit} presses: ${seen.map((f) => f.key).join(' ')}`);
}

test('Tab from the start: sidebar, then the period select, then the view\'s controls, focus drawn on each', async () => {
  await openView(t, 'pages');
  await t.page.locator('#vlt-f-sort').waitFor();
  // Back to the page's start: Chromium would go on from the link that was clicked.
  await t.page.evaluate(() => {
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });
  const seen = await tabUntil((f) => f.key === '#vlt-f-sort');
  const at = (key) => seen.findIndex((f) => f.key === key);
  const firstLink = seen.findIndex((f) => f.view);
  assert.ok(at('#vlt-switcher-btn') >= 0 && at('#vlt-switcher-btn') < firstLink, `site switcher, then the views: ${seen.map((f) => f.key).join(' ')}`);
  assert.deepEqual(seen.filter((f) => f.view).map((f) => f.view).slice(0, 3), Object.keys(VIEWS).slice(0, 3), 'the views in sidebar order');
  assert.ok(firstLink < at('#vlt-period-select'), 'the sidebar before the top bar');
  assert.ok(at('#vlt-period-select') < at('#vlt-f-sort'), 'the top bar before the view');
  const undrawn = seen.filter((f) => !f.drawn).map((f) => f.key);
  assert.deepEqual(undrawn, [], 'every stop shows where focus is');
});

// [what, how to open it with the keyboard, what opens, where focus goes in]
const LAYERS = [
  ['site menu', '#vlt-switcher-btn', '#vlt-site-menu', '#vlt-site-menu'],
  ['theme menu', '#vlt-theme-btn', '#vlt-theme-menu', '#vlt-theme-menu'],
  ['compare menu', '#vlt-compare-btn', '#vlt-compare-menu', '#vlt-compare-menu'],
  ['shortcut list', '#vlt-shortcuts-btn', '#vlt-shortcuts', '#vlt-shortcuts'],
];

for (const [what, opener, box, inside] of LAYERS) {
  test(`${what}: Enter opens it with focus inside, Escape closes it and focus returns to its button`, async () => {
    await openSite(t);
    await t.page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
    await t.page.focus(opener);
    await t.page.keyboard.press('Enter');
    await t.page.locator(`${box}:not([hidden])`).waitFor();
    assert.equal(await t.page.evaluate((sel) => document.querySelector(sel).contains(document.activeElement), inside), true);
    await t.page.keyboard.press('Escape');
    await t.page.locator(box).waitFor({ state: 'hidden' });
    assert.equal((await focused()).key, opener);
  });
}

test('theme menu: arrows move between the choices and Enter picks one', async () => {
  await openSite(t, { vlt_theme: 'light' });
  await t.page.focus('#vlt-theme-btn');
  await t.page.keyboard.press('Enter');
  assert.equal(await t.page.evaluate(() => document.activeElement.dataset.theme), 'light');
  await t.page.keyboard.press('ArrowDown');
  await t.page.keyboard.press('Enter');
  assert.equal(await t.page.evaluate(() => document.documentElement.dataset.theme), 'dark');
  assert.equal((await focused()).key, '#vlt-theme-btn');
});

test('compare menu: focus starts on the choice made, arrows wrap round, Enter picks and names it on the button', async () => {
  await openSite(t, { vlt_compare: '0' });
  await t.page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
  await t.page.focus('#vlt-compare-btn');
  await t.page.keyboard.press('Enter');
  assert.equal(await t.page.evaluate(() => document.activeElement.dataset.compare), 'off');
  await t.page.keyboard.press('ArrowDown');
  assert.equal(await t.page.evaluate(() => document.activeElement.dataset.compare), 'previous', 'from the last to the first');
  await t.page.keyboard.press('ArrowDown');
  const item = await t.page.evaluate(() => {
    const el = document.activeElement;
    const byId = (attr) => document.getElementById(el.getAttribute(attr)).textContent;
    return [el.dataset.compare, el.getAttribute('role'), byId('aria-labelledby'), byId('aria-describedby')];
  });
  assert.deepEqual(item, ['year', 'menuitemradio', 'Same period last year', '52 weeks earlier, so a Monday is compared with a Monday']);
  await t.page.keyboard.press('Enter');
  await t.page.locator('#vlt-compare-menu').waitFor({ state: 'hidden' });
  assert.equal((await focused()).key, '#vlt-compare-btn');
  assert.match(await t.page.textContent('#vlt-compare-btn'), /^Compare: Same period last year/);
  assert.equal(await t.page.getAttribute('#vlt-compare-btn', 'aria-expanded'), 'false');
});

test('add-site dialog: opened from the site menu, keeps Tab inside, Escape gives focus back to the switcher', async () => {
  await openSite(t);
  await t.page.focus('#vlt-switcher-btn');
  await t.page.keyboard.press('Enter');
  await t.page.focus('#vlt-site-menu-add-btn');
  await t.page.keyboard.press('Enter');
  await t.page.locator('#vlt-add-site:not([hidden])').waitFor();
  assert.equal((await focused()).key, '#vlt-add-site-url');
  const keys = [];
  for (let i = 0; i < 8; i++) {
    await t.page.keyboard.press(i % 3 === 2 ? 'Shift+Tab' : 'Tab');
    keys.push(await t.page.evaluate(() => document.getElementById('vlt-add-site').contains(document.activeElement)));
  }
  assert.deepEqual(keys, Array(8).fill(true), 'focus never leaves the dialog');
  await t.page.keyboard.press('Escape');
  await t.page.locator('#vlt-add-site').waitFor({ state: 'hidden' });
  assert.equal((await focused()).key, '#vlt-switcher-btn');
});

test('drawer on a narrow window: the toggle moves focus into it, Escape gives it back', async () => {
  await t.page.setViewportSize({ width: 600, height: 800 });
  await openSite(t);
  await t.page.focus('#vlt-menu-toggle');
  await t.page.keyboard.press('Enter');
  await t.page.locator('#vlt-nav.vlt-nav-open').waitFor();
  assert.equal(await t.page.getAttribute('#vlt-menu-toggle', 'aria-expanded'), 'true');
  assert.equal((await focused()).view, 'overview');
  await t.page.keyboard.press('Escape');
  assert.equal((await focused()).key, '#vlt-menu-toggle');
  assert.equal(await t.page.getAttribute('#vlt-menu-toggle', 'aria-expanded'), 'false');
});

test('every chart of a view is named, its figures are in a table tied to it, and "Table" shows them', async () => {
  const view = await openView(t, 'audience');
  await t.page.waitForFunction(() => ['c-aud-os', 'c-aud-tz'].every((id) => window.Chart.getChart(id)));
  const canvases = await view.locator('canvas').evaluateAll((els) => els.map((c) => ({
    id: c.id, role: c.getAttribute('role'), name: c.getAttribute('aria-label'),
    table: document.getElementById(c.getAttribute('aria-describedby'))?.querySelectorAll('tr').length ?? 0,
  })));
  assert.ok(canvases.length >= 5);
  for (const c of canvases) {
    const chart = await chartOf(t.page, c.id);
    assert.equal(c.role, 'img', c.id);
    assert.match(c.name, /, (doughnut|bar) chart$/, c.id);
    assert.equal(c.table, chart.labels.length + 1, `${c.id}: a row per label and a head`);
  }
  assert.equal(canvases.find((c) => c.id === 'c-aud-os').name, 'Operating System, doughnut chart');

  const toggle = t.page.locator('#c-aud-os-table-toggle');
  await toggle.focus();
  await t.page.keyboard.press('Enter');
  assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
  assert.equal(await t.page.locator('#c-aud-os').isHidden(), true);
  const shown = t.page.locator('#c-aud-os-table');
  assert.equal(await shown.isVisible(), true);
  const { labels, values } = await chartOf(t.page, 'c-aud-os');
  const firstRow = await shown.locator('tr').nth(1).locator('th, td').allTextContents();
  assert.deepEqual(firstRow.slice(0, 2), [String(labels[0]), Number(values[0]).toLocaleString('en-US')]);
  await t.page.keyboard.press('Enter');
  assert.equal(await t.page.locator('#c-aud-os').isVisible(), true);
  assert.equal(await shown.evaluate((el) => el.classList.contains('vlt-sr-only')), true);
});

test('the Overview reads its changes in words and its chart stays a table across a redraw', async () => {
  await openSite(t, { vlt_period: '7d' });
  const spoken = t.page.locator('#vlt-view-overview .vlt-kpi-delta-spoken').first();
  await t.page.waitForFunction(() => /previous/.test(document.querySelector('.vlt-kpi-delta-spoken')?.textContent || ''));
  const shown = await t.page.locator('#vlt-view-overview .vlt-kpi-delta').first().textContent();
  const [arrow, figure] = shown.split(' ');
  assert.equal(await spoken.textContent(), `${arrow === '▲' ? 'up' : 'down'} ${figure} on the previous period`);
  assert.equal(await t.page.locator('#vlt-view-overview .vlt-kpi-delta').first().getAttribute('aria-hidden'), 'true');

  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  await t.page.click('#c-overview-daily-table-toggle');
  await t.page.selectOption('#vlt-period-select', '30d');
  await t.page.waitForFunction(() => document.querySelectorAll('#c-overview-daily-table tr').length === 31);
  assert.equal(await t.page.getAttribute('#c-overview-daily-table-toggle', 'aria-pressed'), 'true');
  assert.equal(await t.page.getAttribute('#c-overview-daily', 'aria-label'), 'Daily pageviews, line chart');
});

test('the heat map has a text alternative naming its busiest elements', async () => {
  await openView(t, 'heatmap');
  const canvas = t.page.locator('#c-heatmap');
  await canvas.waitFor();
  assert.equal(await canvas.getAttribute('role'), 'img');
  const top = await t.page.locator('.vlt-hm-table tbody tr').first().locator('.vlt-hm-count').textContent();
  assert.match(await canvas.getAttribute('aria-label'), /^Click heat map of \/: [\d,]+ interactions?\. Busiest elements: .+ \([\d,]+ clicks?\)/);
  assert.ok(top);
});

test('reduced motion: charts are made without animation; otherwise Chart.js animates', async () => {
  for (const [reducedMotion, animated] of [['reduce', false], ['no-preference', true]]) {
    await t.page.emulateMedia({ reducedMotion });
    await openSite(t);
    await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
    const animation = await t.page.evaluate(() => window.Chart.getChart('c-overview-daily').options.animation);
    assert.equal(animation !== false, animated, reducedMotion);
  }
});
