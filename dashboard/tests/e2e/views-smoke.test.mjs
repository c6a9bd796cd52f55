// Every analytics view draws the stand-in site's generated data without a page error or an error text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openView } from './helpers/index.mjs';

const t = useDashboard({ seed: 21 });

const VIEWS = [
  ['pages', '#c-pages-bar'], ['referrers', '#c-ref-bar'], ['campaigns', '#vlt-camp-results > *'],
  ['audience', '#c-aud-tz'], ['behavior', '#c-beh-depth'], ['user-flow', '.vlt-explorer-item, #vlt-uf-content .vlt-empty'],
  ['clicks', '#c-click-bar'], ['heatmap', '#c-heatmap, #vlt-hm-results .vlt-empty'], ['woocommerce', '.vlt-kpi-grid, .vlt-field-hint'],
  ['export', '#vlt-export-csv'], ['install', '.vlt-install-code'],
];

test('each view renders the generated data', async () => {
  const view = await openView(t, 'pages');
  await view.locator(VIEWS[0][1]).first().waitFor();
  for (const [name, ready] of VIEWS) {
    await t.page.click(`.vlt-nav-link[data-view="${name}"]`);
    const container = t.page.locator(`#vlt-view-${name}`);
    await container.locator(ready).first().waitFor();
    await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
    assert.equal(await container.getByText(/Could not load/).count(), 0, name);
  }
  assert.deepEqual(t.errors.map(String), []);
});
