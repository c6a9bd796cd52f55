// What one launch asks the site: each start-up read once, also when the desktop shell moves to the
// release folder of the plugin; and the account sync's questions only once the figures are drawn.
import { test, before, after, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import {
  startDemoSite, launchBrowser, newPage, assertNoPageErrors, startPageServer, siteRecord, readKpis, answerDialogs,
  countNavigations, gate, freezeClock,
} from './helpers/index.mjs';

const rig = { browser: null, site: null, pages: null, context: null, page: null, errors: [] };
before(async () => {
  rig.browser = await launchBrowser();
  rig.site = await startDemoSite({ seed: 3, today: '2026-12-01' });
});
after(async () => {
  await rig.site?.close();
  await rig.browser?.close();
});
beforeEach(async () => {
  rig.site.reset();
  // The page as the shell's asset store holds it: the root release and the same page archived
  // under its own version, which the plugin reports.
  rig.pages = await startPageServer({ archive: ['2.4.26'] });
  rig.pages.routes.set('/versions.json', rig.pages.respond(200, '["2.4.26"]'));
  Object.assign(rig, await newPage(rig.browser));
});
afterEach(async () => {
  try {
    assertNoPageErrors(rig.errors);
  } finally {
    await rig.context?.close();
    await rig.pages?.close();
  }
});

// Stores the stand-in site as the active one before the page's own script runs, and plays the
// desktop shell (its bridge global) when asked.
async function prepare(page, { shell }) {
  await page.addInitScript(([sites, isShell]) => {
    if (isShell) window.vltDesktop = { invoke: () => Promise.reject(new Error('no native commands here')) };
    if (localStorage.getItem('vlt_sites') === null) {
      localStorage.setItem('vlt_sites', sites);
      localStorage.setItem('vlt_active', 'site-1');
    }
  }, [JSON.stringify([siteRecord(rig.site)]), shell]);
}

// The Overview's comparison with the previous period is a read of its own (a custom range).
function readsPerEndpoint(site) {
  const counts = {};
  for (const r of site.requests) {
    if (r.method !== 'GET') continue;
    const key = r.endpoint === 'overview' && r.query.period === 'custom' ? 'overview, previous period' : r.endpoint;
    counts[key] = (counts[key] ?? 0) + 1;
  }
  return counts;
}

test('a launch reads each start-up endpoint once, in a browser and in the shell that moves to its release folder', async () => {
  const cases = [
    { name: 'browser', shell: false, route: ['/index.html'] },
    { name: 'desktop shell at the root', shell: true, route: ['/index.html', '/v/2.4.26/stable/'] },
  ];
  for (const c of cases) {
    rig.site.reset();
    const { context, page, errors } = await newPage(rig.browser);
    try {
      await prepare(page, c);
      answerDialogs(page, [true]); // "Add them to sync?" -> the list is pushed
      const pushed = rig.site.waitForRequest((r) => r.method === 'POST' && r.endpoint === 'user-settings');
      const previous = rig.site.waitForRequest((r) => r.endpoint === 'overview' && r.query.period === 'custom');
      const navigations = countNavigations(page);
      await page.goto(rig.pages.base + '/index.html');
      await pushed;
      await readKpis(page);
      await page.locator('#vlt-ov-ref-body tr:not(:has-text("Loading"))').first().waitFor();
      await previous;
      assert.deepEqual(navigations, c.route, c.name);
      assert.deepEqual(readsPerEndpoint(rig.site), {
        info: 1, overview: 1, 'overview, previous period': 1, pages: 1, referrers: 1, 'user-settings': 1,
      }, c.name);
      assert.equal(await page.locator('#vlt-plugin-version').textContent(), 'v2.4.26', c.name);
      assertNoPageErrors(errors);
    } finally {
      await context.close();
    }
  }
});

// The plugin check has answered and the page has had a turn: an account sync that did not wait for
// the first drawing would have asked by now. (A message turn: the page's timers stand still.)
async function untilSyncWouldHaveAsked(page) {
  await page.locator('#vlt-plugin-version', { hasText: 'v2.4.26' }).waitFor();
  await page.evaluate(() => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  }));
}

test('the account sync asks only once the Overview shows its figures', async () => {
  // The figures are held back until a sync that asked at once would have asked; time stands still,
  // so the page's own time limit cannot end the wait first on a slow machine.
  await freezeClock(rig.page);
  const figures = gate();
  rig.site.setFault('overview', { hold: figures.hold });
  await prepare(rig.page, { shell: false });
  // What is on screen at the moment each question is asked.
  await rig.page.addInitScript(() => {
    const confirm = window.confirm.bind(window);
    window.__figuresAtQuestion = [];
    window.confirm = (text) => {
      window.__figuresAtQuestion.push(document.querySelectorAll('#vlt-view-overview .vlt-kpi-value').length);
      return confirm(text);
    };
  });
  const asked = answerDialogs(rig.page, [false]);
  await rig.page.goto(rig.pages.base + '/index.html');
  await untilSyncWouldHaveAsked(rig.page);
  assert.equal(rig.site.requestsTo('user-settings').length, 0, 'no list read before the figures');
  figures.release();
  await readKpis(rig.page);
  await rig.site.waitForRequest('user-settings', { includePast: true });
  await rig.page.waitForFunction(() => window.__figuresAtQuestion.length > 0);
  assert.equal(asked.length >= 1, true);
  assert.deepEqual(await rig.page.evaluate(() => window.__figuresAtQuestion), [4]);
});

test('a failed first draw still lets the sync run, after it', async () => {
  await freezeClock(rig.page);
  const failure = gate();
  rig.site.setFault('overview', { status: 500, hold: failure.hold });
  rig.site.setUserSites([{ id: 'site-1', label: 'Demo Shop', siteUrl: rig.site.url }]);
  await prepare(rig.page, { shell: false });
  await rig.page.goto(rig.pages.base + '/index.html');
  await untilSyncWouldHaveAsked(rig.page);
  const beforeFailure = rig.site.requests.length;
  failure.release();
  await rig.page.locator('#vlt-view-overview .vlt-empty').waitFor();
  await rig.site.waitForRequest((r) => r.method === 'POST' && r.endpoint === 'user-settings', { includePast: true });
  const listRead = rig.site.requests.findIndex((r) => r.method === 'GET' && r.endpoint === 'user-settings');
  assert.ok(listRead >= beforeFailure, `the list was read at request ${listRead}, before the failed draw (${beforeFailure})`);
});
