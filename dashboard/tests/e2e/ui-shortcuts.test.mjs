// Keyboard shortcuts: the list ("?" or the ⌨ button), Escape, "g" then a letter for each view,
// "[" and "]" through the period menu, "r" to read the current view again; none while typing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, openChat, readKpis, waitUntil } from './helpers/index.mjs';
import { VIEW_KEYS } from '../../src/ui/shortcut-model.js';

const t = useDashboard({ seed: 21, synced: true });
// The view's own reads; the Overview's previous-period read (a custom range) is not one of them.
const ownReads = (endpoint) => t.site.requestsTo(endpoint).filter((r) => r.query.period !== 'custom');
const count = (endpoint) => ownReads(endpoint).length;
const ownRead = (r) => r.endpoint === 'overview' && r.query.period !== 'custom';
const sheetShown = () => t.page.locator('#vlt-shortcuts').isVisible();
const activeView = () => t.page.locator('.vlt-nav-link.vlt-active').getAttribute('data-view');

async function open() {
  await openSite(t);
  await readKpis(t.page);
}

test('"?" and the ⌨ button open the list; Escape closes it and gives the focus back', async () => {
  await open();
  await t.page.keyboard.press('?');
  assert.equal(await sheetShown(), true);
  const rows = await t.page.locator('#vlt-shortcuts dt').allTextContents();
  assert.equal(rows.filter((r) => r.startsWith('g then ')).length, Object.keys(VIEW_KEYS).length, 'one row per view');
  assert.ok(rows.includes('?') && rows.includes('r') && rows.includes('[') && rows.includes(']'), rows.join(' | '));
  await t.page.keyboard.press('Escape');
  assert.equal(await sheetShown(), false);

  const button = t.page.getByRole('button', { name: 'Keyboard shortcuts' });
  await button.click();
  assert.equal(await t.page.getByRole('dialog', { name: 'Keyboard shortcuts' }).isVisible(), true);
  await t.page.keyboard.press('Escape');
  assert.equal(await sheetShown(), false);
  assert.equal(await t.page.evaluate(() => document.activeElement.id), 'vlt-shortcuts-btn');
  await button.click();
  await t.page.getByRole('button', { name: 'Close' }).click();
  assert.equal(await sheetShown(), false);
});

test('"g" then a letter opens each view', async () => {
  await open();
  for (const [view, key] of Object.entries(VIEW_KEYS)) {
    await t.page.keyboard.press('g');
    await t.page.keyboard.press(key);
    assert.equal(await activeView(), view, `g ${key}`);
    assert.equal(await t.page.locator(`#vlt-view-${view}`).isVisible(), true, view);
    await t.page.locator('body').click({ position: { x: 1, y: 1 } }); // out of any field a view focused
    await t.page.evaluate(() => document.activeElement.blur());
  }
});

test('"[" and "]" step through the period menu and stop at its ends', async () => {
  await open();
  const periods = () => ownReads('overview').map((r) => r.query.period);
  const select = t.page.locator('#vlt-period-select');
  let asked = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press(']');
  await asked;
  assert.equal(await select.inputValue(), '90d');
  asked = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press('[');
  await asked;
  await t.page.keyboard.press('[');
  assert.equal(await select.inputValue(), '7d');
  await waitUntil(() => periods().at(-1) === '7d', { message: 'read for 7 days' });
  const before = periods().length;
  await t.page.keyboard.press('[');
  assert.equal(await select.inputValue(), '7d', 'no period before the first');
  assert.equal((await t.page.evaluate(() => localStorage.getItem('vlt_period'))), '7d', 'stored as with the menu');
  assert.equal(periods().length, before);
});

// German, French and Spanish layouts type "[" and "]" with AltGr, which Windows reports as Ctrl+Alt.
test('"[" and "]" typed with AltGr step the period too', async () => {
  await open();
  const select = t.page.locator('#vlt-period-select');
  let asked = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press('Control+Alt+]');
  await asked;
  assert.equal(await select.inputValue(), '90d');
  asked = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press('Control+Alt+[');
  await asked;
  assert.equal(await select.inputValue(), '30d');
});

test('"r" reads the current view again at once', async () => {
  await open();
  assert.equal(count('overview'), 1);
  const again = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press('r');
  await again;
  await waitUntil(() => count('pages') === 2, { message: 'the whole view read again' });
});

test('nothing fires while typing in a field or the chat, or with Ctrl, Alt or Meta', async () => {
  await openChat(t);
  await t.page.locator('#vlt-ai-input').waitFor();
  await t.page.click('#vlt-ai-input');
  await t.page.keyboard.type('g p ? r [ ]');
  assert.equal(await t.page.inputValue('#vlt-ai-input'), 'g p ? r [ ]', 'every key reached the chat');
  assert.equal(await activeView(), 'ai-chat');
  assert.equal(await sheetShown(), false);

  await t.page.click('.vlt-nav-link[data-view="export"]');
  const from = t.page.locator('#vlt-view-export select, #vlt-view-export input').first();
  await from.focus();
  await t.page.keyboard.press('?');
  assert.equal(await sheetShown(), false, 'a select or input keeps "?"');

  await t.page.evaluate(() => document.activeElement.blur());
  const sent = t.site.requests.length;
  for (const combo of ['Alt+r', 'Meta+]', 'Meta+?', 'Alt+g']) await t.page.keyboard.press(combo);
  await t.page.keyboard.press('o');
  assert.equal(await activeView(), 'export', 'Alt+g then o is not "g o"');
  assert.equal(await sheetShown(), false);
  assert.equal(await t.page.locator('#vlt-period-select').inputValue(), '30d', 'Cmd+] left alone');
  // Back on the cached Overview a plain key still works, and it is the first thing to reach the site
  // (a refresh above would have emptied the cache and read the Overview again for 30 days).
  await t.page.click('.vlt-nav-link[data-view="overview"]');
  await readKpis(t.page);
  const stepped = t.site.waitForRequest(ownRead);
  await t.page.keyboard.press(']');
  assert.equal((await stepped).query.period, '90d');
  assert.deepEqual([...new Set(t.site.requests.slice(sent).map((r) => r.query.period))], ['90d'], 'nothing before ]');
});

test('Escape closes the site menu, the theme menu, the drawer and the add-site dialog', async () => {
  await t.page.setViewportSize({ width: 700, height: 800 });
  await open();
  await t.page.click('#vlt-menu-toggle');
  await t.page.locator('#vlt-nav.vlt-nav-open').waitFor();
  await t.page.click('#vlt-switcher-btn');
  assert.equal(await t.page.locator('#vlt-site-menu').isVisible(), true);
  await t.page.keyboard.press('Escape');
  assert.equal(await t.page.locator('#vlt-site-menu').isHidden(), true);
  await t.page.waitForFunction(() => !document.getElementById('vlt-nav').classList.contains('vlt-nav-open'));

  await t.page.click('#vlt-theme-btn');
  await t.page.keyboard.press('Escape');
  assert.equal(await t.page.locator('#vlt-theme-menu').isHidden(), true);

  await t.page.click('#vlt-menu-toggle');
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('#vlt-site-menu-add-btn');
  await t.page.locator('#vlt-add-site:not([hidden])').waitFor();
  await t.page.focus('#vlt-add-site-url');
  await t.page.keyboard.press('Escape');
  await t.page.locator('#vlt-app:not([hidden])').waitFor();
  assert.equal(await t.page.locator('#vlt-add-site').isHidden(), true);
});
