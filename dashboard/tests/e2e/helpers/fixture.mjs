// One browser, one page server and one stand-in site per test file; a fresh site state and browser
// context per test.
//   const t = useDashboard({ seed: 7, today: '2026-12-01' });
//   test('…', async () => { await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site)] }); … });
// `moreSites`: options of further stand-in sites ([{ seed: 8, label: 'Blog' }, …]); t.sites holds
// them all, t.site first, each reset before every test like t.site.
import { before, after, beforeEach, afterEach } from 'node:test';
import { startDemoSite } from '../../../../demo-site/index.mjs';
import { launchBrowser, newPage, assertNoPageErrors } from './browser.mjs';
import { servePage } from './page-server.mjs';
import { siteRecord } from './storage.mjs';
import { toSyncedEntries } from '../../../src/sites/sites-model.js';

// `synced`: the stand-in account already lists the fixture's site (as siteRecord stores it), so a
// start asks no sync question: keyboard tests need it, a question would take their keys.
export function useDashboard({ site: siteOptions = {}, context: contextOptions = {}, moreSites = [], synced = false, ...rest } = {}) {
  const options = { today: '2026-12-01', seed: 1, ...rest, ...siteOptions };
  const t = { browser: null, site: null, sites: [], pageServer: null, pageUrl: '', context: null, page: null, errors: [] };
  before(async () => {
    t.browser = await launchBrowser();
    t.pageServer = await servePage();
    t.pageUrl = t.pageServer.url;
    t.site = await startDemoSite(options);
    t.sites = [t.site];
    for (const more of moreSites) t.sites.push(await startDemoSite({ ...options, ...more }));
  });
  beforeEach(async () => {
    for (const site of t.sites) site.reset();
    if (synced) t.site.setUserSites(toSyncedEntries([siteRecord(t.site)]));
    Object.assign(t, await newPage(t.browser, contextOptions));
  });
  afterEach(async () => {
    try {
      assertNoPageErrors(t.errors);
    } finally {
      await t.context?.close();
    }
  });
  after(async () => {
    for (const site of t.sites.slice(1)) await site.close();
    await t.site?.close();
    await t.pageServer?.close();
    await t.browser?.close();
  });
  return t;
}
