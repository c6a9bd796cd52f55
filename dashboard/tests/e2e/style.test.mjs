// The stylesheet's layout rules on the real page: the drawer around the 768px breakpoint,
// the hidden attribute against component display modes, and the fixed-height shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openDashboard, siteRecord } from './helpers/index.mjs';

const LONG_LABEL = 'Northwind Outdoor Supply — European storefront and journal';
const t = useDashboard({ context: { reducedMotion: 'reduce' } });

async function openAt(width) {
  await t.page.setViewportSize({ width, height: 720 });
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site, { label: LONG_LABEL })] });
  await t.page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
}

const rectOf = (selector) => t.page.locator(selector).evaluate((el) => {
  const r = el.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
});

// What a pointer at (x, y) would hit: the element's id, or its classes.
const hitAt = (x, y) => t.page.evaluate(([px, py]) => {
  const el = document.elementFromPoint(px, py);
  return el ? el.id || el.className : null;
}, [x, y]);

test('below 768px the sidebar is an off-canvas drawer that the menu toggle slides in over a dimmed main area', async () => {
  await openAt(767);
  assert.ok(await t.page.locator('#vlt-menu-toggle').isVisible(), 'toggle shown');
  assert.ok((await rectOf('#vlt-nav')).right <= 0, 'closed drawer lies left of the window');
  assert.equal(await t.page.locator('#vlt-nav-list a[data-view="pages"]').isVisible(), false, 'closed drawer is not reachable');
  assert.equal(await hitAt(400, 300) === 'vlt-main', false, 'no dimming layer while closed');

  await t.page.click('#vlt-menu-toggle');
  await t.page.waitForFunction(() => document.getElementById('vlt-nav').getBoundingClientRect().left === 0);
  assert.match(await t.page.locator('#vlt-nav').getAttribute('class'), /vlt-nav-open/);
  const nav = await rectOf('#vlt-nav');
  assert.equal(nav.width, 220);
  assert.equal(nav.height, 720, 'drawer spans the window height');
  assert.equal(await hitAt(nav.width / 2, 200) === 'vlt-main', false, 'drawer is above the dimming layer');
  assert.equal(await hitAt(500, 400), 'vlt-main', 'the dimming layer covers the content and belongs to the main area');
  assert.equal(await hitAt(500, 20), 'vlt-main', 'it covers the top bar too');

  // A click on the dimmed area reaches the main area, which closes the drawer.
  await t.page.mouse.click(500, 400);
  await t.page.waitForFunction(() => document.getElementById('vlt-nav').getBoundingClientRect().right <= 0);
  assert.notEqual(await hitAt(500, 400), 'vlt-main');
  assert.doesNotMatch(await t.page.locator('#vlt-nav').getAttribute('class'), /vlt-nav-open/);

  // A click on a view in the drawer shows that view and closes the drawer.
  await t.page.click('#vlt-menu-toggle');
  await t.page.waitForFunction(() => document.getElementById('vlt-nav').getBoundingClientRect().left === 0);
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-nav').getBoundingClientRect().right <= 0);
  assert.equal(await t.page.locator('#vlt-view-title').textContent(), 'Top Pages');
});

test('from 768px the sidebar stands beside the main area and the toggle and dimming layer are gone', async () => {
  await openAt(768);
  assert.equal(await t.page.locator('#vlt-menu-toggle').isVisible(), false, 'toggle not drawn');
  const nav = await rectOf('#vlt-nav');
  assert.deepEqual([nav.left, nav.top, nav.width, nav.height], [0, 0, 220, 720]);
  assert.equal((await rectOf('#vlt-main')).left, 220, 'main area starts after the sidebar');

  // Even with the open class left over from a narrow window, nothing dims the main area.
  await t.page.evaluate(() => document.getElementById('vlt-nav').classList.add('vlt-nav-open'));
  assert.notEqual(await hitAt(500, 400), 'vlt-main');
  assert.equal((await rectOf('#vlt-nav')).left, 0);
});

test('the hidden attribute wins over every component display mode', async () => {
  await openAt(1024);
  const shown = await t.page.evaluate(() => {
    const host = document.getElementById('vlt-view-overview');
    const classes = ['vlt-btn', 'vlt-btn-ghost', 'vlt-alert', 'vlt-overlay', 'vlt-loading-overlay', 'vlt-conn-banner',
      'vlt-field', 'vlt-field-row', 'vlt-custom-dates', 'vlt-install-btn', 'vlt-kpi-grid', 'vlt-grid-2',
      'vlt-filter-bar', 'vlt-form-row', 'vlt-funnel', 'vlt-explorer', 'vlt-hm-body', 'vlt-install-dl-btn',
      'vlt-desktop-update-banner', 'vlt-view-toggle', 'vlt-bar-cell'];
    const made = classes.map((name) => {
      const el = document.createElement('div');
      el.className = name;
      el.textContent = 'x';
      el.hidden = true;
      host.append(el);
      return el;
    });
    // Elements of the skeleton whose own rules give them a display mode.
    const skeleton = ['#vlt-nav', '.vlt-topbar', '#vlt-switcher-btn', '.vlt-nav-footer', '.vlt-main-scroll', '#vlt-app']
      .map((s) => document.querySelector(s));
    for (const el of skeleton) el.hidden = true;
    return [...made, ...skeleton]
      .filter((el) => getComputedStyle(el).display !== 'none')
      .map((el) => el.id || el.className);
  });
  assert.deepEqual(shown, []);
});

test('an empty error box takes no space; with a message it is drawn', async () => {
  await openAt(1024);
  // A box of its own, so the page's add-site code cannot hide it while it is measured.
  await t.page.evaluate(() => {
    document.getElementById('vlt-view-overview')
      .insertAdjacentHTML('afterbegin', '<div id="probe-error" class="vlt-alert vlt-alert-error" role="alert"></div>');
  });
  assert.equal((await rectOf('#probe-error')).height, 0);
  await t.page.evaluate(() => { document.getElementById('probe-error').textContent = 'Invalid code.'; });
  assert.ok((await rectOf('#probe-error')).height > 20);
});

test('a long site label stays on one line inside the switcher, cut with an ellipsis', async () => {
  await openAt(1024);
  const label = await t.page.locator('#vlt-active-label').evaluate((el) => ({
    text: el.textContent,
    cut: el.scrollWidth > el.clientWidth,
    ellipsis: getComputedStyle(el).textOverflow,
    lines: Math.round(el.getBoundingClientRect().height / parseFloat(getComputedStyle(el).lineHeight)),
  }));
  assert.deepEqual(label, { text: LONG_LABEL, cut: true, ellipsis: 'ellipsis', lines: 1 });
  const button = await rectOf('#vlt-switcher-btn');
  assert.ok(button.right <= 220, `switcher button ends at ${button.right}, inside the sidebar`);
});

test('only the scroll container scrolls, and the loading overlay covers the views, not the sidebar or the top bar', async () => {
  await openAt(1024);
  await t.page.evaluate(() => {
    document.getElementById('vlt-view-overview').insertAdjacentHTML('beforeend', '<div style="height:5000px"></div>');
    window.scrollTo(0, 2000);
    document.querySelector('.vlt-main-scroll').scrollTop = 2000;
  });
  const scroll = await t.page.evaluate(() => ({
    window: window.scrollY,
    body: document.scrollingElement.scrollHeight - document.scrollingElement.clientHeight,
    container: document.querySelector('.vlt-main-scroll').scrollTop,
  }));
  assert.deepEqual(scroll, { window: 0, body: 0, container: 2000 });
  assert.equal((await rectOf('.vlt-topbar')).top, 0, 'top bar stays put');

  await t.page.evaluate(() => { document.getElementById('vlt-loading').hidden = false; });
  const overlay = await rectOf('#vlt-loading');
  const scrollBox = await rectOf('.vlt-main-scroll');
  assert.deepEqual([overlay.left, overlay.top, overlay.width, overlay.height],
    [scrollBox.left, scrollBox.top, scrollBox.width, scrollBox.height], 'exactly over the scroll container');
  assert.deepEqual([overlay.left, overlay.right, overlay.bottom], [220, 1024, 720]);
  assert.equal(overlay.top, (await rectOf('.vlt-topbar')).bottom);
  for (const [x, y] of [[600, 300], [900, 700]]) {
    assert.equal(await hitAt(x, y), 'vlt-loading', `overlay on top at ${x},${y}`);
  }
  assert.equal(await hitAt(110, 30) === 'vlt-loading', false, 'the sidebar is not covered');
  assert.equal(await t.page.locator('#vlt-period-select').evaluate((el) => {
    const r = el.getBoundingClientRect();
    return document.elementFromPoint(r.left + 5, r.top + 5) === el;
  }), true, 'the top bar is not covered');
});
