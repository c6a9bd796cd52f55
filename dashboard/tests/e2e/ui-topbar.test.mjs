// The top bar's panel buttons (Theme, Alerts): a button's tooltip would lie over the first item of
// its own open panel, so the title is gone while the panel is open and back once it closes; the
// button keeps its name throughout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, readKpis } from './helpers/index.mjs';

const t = useDashboard({ seed: 5, synced: true });

const BUTTONS = [
  { button: '#vlt-theme-btn', panel: '#vlt-theme-menu', title: 'Theme', name: /^Theme$/ },
  { button: '#vlt-alerts-btn', panel: '#vlt-alerts-panel', title: 'Alerts', name: /^Alerts/ },
];
// Every way a panel closes.
const CLOSES = [
  { how: 'its button again', close: (c) => t.page.click(c.button) },
  { how: 'Escape', close: () => t.page.keyboard.press('Escape') },
  { how: 'a click elsewhere', close: () => t.page.click('#vlt-view-title') },
];

const look = (c) => t.page.locator(c.button).evaluate((el) => ({
  title: el.getAttribute('title'), name: el.getAttribute('aria-label'), expanded: el.getAttribute('aria-expanded'),
}));

test('an open panel is not covered by its button\'s tooltip; the title comes back when it closes', async () => {
  await openSite(t);
  await readKpis(t.page);
  for (const c of BUTTONS) {
    for (const { how, close } of CLOSES) {
      const where = `${c.title}, closed by ${how}`;
      assert.equal((await look(c)).title, c.title, `${where}: the tooltip before`);
      await t.page.hover(c.button);
      await t.page.click(c.button);
      await t.page.locator(c.panel).waitFor();
      const open = await look(c);
      assert.equal(open.title, null, `${where}: no tooltip while open`);
      assert.equal(open.expanded, 'true', where);
      assert.match(open.name, c.name, `${where}: the name stays`);
      await close(c);
      await t.page.locator(c.panel).waitFor({ state: 'hidden' });
      const closed = await look(c);
      assert.deepEqual([closed.title, closed.expanded], [c.title, 'false'], `${where}: the tooltip after`);
    }
  }
});
