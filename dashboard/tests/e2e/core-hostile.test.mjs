// Site data holding markup is shown as text everywhere: labels, paths, domains, the switcher.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openDashboard, siteRecord, readKpis, loadedRows, openSite, addSiteThroughForm } from './helpers/index.mjs';
import { HOSTILE } from '../../../demo-site/data/catalogue.mjs';

const t = useDashboard({ seed: 16, hostile: true });
const injected = () => t.page.evaluate(() => ({
  flag: window.__vltXss,
  elements: document.querySelectorAll('#vlt-app img[src="x"], #vlt-app script:not([src]), #vlt-app b, #vlt-app svg[onload], #vlt-app i').length,
}));

test('Overview tables, switcher and site menu show markup as text', async () => {
  const label = HOSTILE.label;
  t.site.setData('referrers', { referrers: [{ domain: HOSTILE.domain, pageviews: 10 }] });
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site, { id: '<b>"x"</b>', label })] });
  await readKpis(t.page);
  const pages = await loadedRows(t.page, '#vlt-ov-pages-body');
  assert.ok(pages.some((row) => row[1] === HOSTILE.page), 'the path appears literally');
  assert.deepEqual(await loadedRows(t.page, '#vlt-ov-ref-body'), [['1', HOSTILE.domain, '10']]);
  assert.equal(await t.page.locator('#vlt-active-label').textContent(), label);
  await t.page.click('#vlt-switcher-btn');
  assert.equal(await t.page.locator('.vlt-site-menu-label').first().textContent(), label);
  assert.deepEqual(await injected(), { flag: undefined, elements: 0 });
});

test('an error message from the site is escaped in the view', async () => {
  t.site.setRoute('overview', (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html', 'Access-Control-Allow-Origin': '*' });
    res.end('<img src=x onerror="window.__vltXss=1">');
  });
  await openSite(t);
  await t.page.locator('#vlt-view-overview p.vlt-empty').waitFor();
  assert.deepEqual(await injected(), { flag: undefined, elements: 0 });
});

test('a verified site label holding markup is stored and shown as text', async () => {
  t.site.reset({ label: HOSTILE.label });
  await openDashboard(t.page, t.pageUrl);
  await addSiteThroughForm(t.page, t.site);
  await readKpis(t.page);
  assert.equal(await t.page.locator('#vlt-active-label').textContent(), HOSTILE.label);
  assert.deepEqual(await injected(), { flag: undefined, elements: 0 });
});
