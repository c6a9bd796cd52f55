// The navigation drawer on either side of the 768-pixel breakpoint.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, readKpis, openSite } from './helpers/index.mjs';

const t = useDashboard({ seed: 14 });

async function openAt(width) {
  await t.page.setViewportSize({ width, height: 800 });
  await openSite(t);
  await readKpis(t.page);
}

// Whether the sidebar lies inside the window (a closed drawer is moved off the left edge).
const navOnScreen = () => t.page.locator('#vlt-nav').evaluate((el) => {
  const r = el.getBoundingClientRect();
  return r.right > 1 && r.left < window.innerWidth && getComputedStyle(el).visibility !== 'hidden';
});
const waitNav = (shown) => t.page.waitForFunction((want) => {
  const el = document.getElementById('vlt-nav');
  const r = el.getBoundingClientRect();
  return (r.right > 1 && r.left >= -1) === want;
}, shown);

test('at 767 pixels the menu toggle opens the drawer; the main area and a navigation click close it', async () => {
  await openAt(767);
  assert.equal(await t.page.locator('#vlt-menu-toggle').isVisible(), true);
  await waitNav(false);
  await t.page.click('#vlt-menu-toggle');
  await waitNav(true);
  assert.match(await t.page.locator('#vlt-nav').getAttribute('class'), /vlt-nav-open/);

  await t.page.mouse.click(760, 400);
  await waitNav(false);
  assert.doesNotMatch(await t.page.locator('#vlt-nav').getAttribute('class'), /vlt-nav-open/);

  await t.page.click('#vlt-menu-toggle');
  await waitNav(true);
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  await waitNav(false);
  assert.equal(await t.page.locator('#vlt-view-title').textContent(), 'Top Pages');
});

test('at 768 pixels the sidebar stays and the toggle is not drawn', async () => {
  await openAt(768);
  assert.equal(await t.page.locator('#vlt-menu-toggle').isVisible(), false);
  assert.equal(await navOnScreen(), true);
});
