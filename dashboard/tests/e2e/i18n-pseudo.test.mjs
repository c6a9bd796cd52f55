// Every view and state in a pseudo-language (each message wrapped in ⟦ ⟧ and 40 % longer, figures in
// German): no text on screen and no accessible name outside the catalog, and nothing sticking out of
// its box, on a phone and on a desktop window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readKpis, providerRecord, answerText,
} from './helpers/index.mjs';
import {
  usePseudoLanguage, PSEUDO_STORAGE, pseudoText, strayWords, collectSiteWords, escapes,
  isoDates, collectKnownLabels, untranslatedLabels, headOverlaps,
} from './helpers/pseudo.mjs';

const t = useDashboard({ seed: 36, today: '2026-12-01', synced: true, site: { shop: true } });

// The sidebar is a drawer out of the window on a phone until it is opened.
const scopeFor = (width) => `.vlt-topbar *, .vlt-view.vlt-active *, .vlt-conn-banner *${width < 768 ? '' : ', .vlt-nav *'}`;
const SCOPE = scopeFor(360);

// The dashboard in the pseudo-language; -> the words of the site's own texts.
async function open(storage = {}, sites = [siteRecord(t.site)]) {
  await t.page.emulateMedia({ reducedMotion: 'reduce' }); // the drawer is where it ends, at once
  await usePseudoLanguage(t.context);
  const record = providerRecord(t.site);
  const words = collectSiteWords(t.page, [sites, record]);
  await openDashboard(t.page, t.pageUrl, { sites, storage: { ...PSEUDO_STORAGE, vlt_ai_provider: record, ...storage } });
  return words;
}

// A view's drawing is done: no overlay, no "Loading…" left in it.
async function settled(view) {
  await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
  await t.page.waitForFunction(({ id, loading }) => {
    const el = document.getElementById(`vlt-view-${id}`);
    return el && el.children.length > 0 && !el.textContent.includes(loading) && !el.querySelector('#vlt-ai-insights')?.textContent.includes('⟦Loading snapshot');
  }, { id: view, loading: pseudoText('view.loading') });
}

async function check(what, words, scope = SCOPE) {
  assert.deepEqual(await strayWords(t.page, words), [], `${what}: words outside the catalog`);
  assert.deepEqual(await escapes(t.page, scope), [], `${what}: out of its box`);
}

for (const width of [360, 1280]) {
  test(`every view at ${width} px: every text a message, nothing out of its box`, async () => {
    await t.page.setViewportSize({ width, height: 800 });
    const words = await open();
    await readKpis(t.page);
    const views = await t.page.$$eval('.vlt-nav-link', (els) => els.map((e) => e.dataset.view));
    assert.equal(views.length, 15);
    for (const view of views) {
      await t.page.evaluate((id) => document.querySelector(`.vlt-nav-link[data-view="${id}"]`).click(), view);
      await settled(view);
      await check(view, words, scopeFor(width));
    }
    if (width === 360) {
      await t.page.click('#vlt-menu-toggle');
      await t.page.locator('#vlt-nav.vlt-nav-open').waitFor();
      await check('the drawer', words, '.vlt-nav *');
    }
  });
}

test('the menus, the shortcut list, the alerts panel, the custom range, a note and the chart tables', async () => {
  await t.page.setViewportSize({ width: 360, height: 800 });
  const words = await open();
  await readKpis(t.page);
  await t.page.click('#vlt-menu-toggle');
  await t.page.click('#vlt-switcher-btn');
  await t.page.locator('#vlt-site-menu:not([hidden])').waitFor();
  await check('#vlt-site-menu', words, '#vlt-site-menu *');
  await t.page.keyboard.press('Escape');
  await t.page.keyboard.press('Escape');
  await t.page.locator('#vlt-nav.vlt-nav-open').waitFor({ state: 'detached' });
  for (const [button, box] of [['#vlt-theme-btn', '#vlt-theme-menu'],
    ['#vlt-lang-btn', '#vlt-lang-menu'], ['#vlt-compare-btn', '#vlt-compare-menu'], ['#vlt-shortcuts-btn', '#vlt-shortcuts'],
    ['#vlt-alerts-btn', '#vlt-alerts-panel']]) {
    await t.page.click(button);
    await t.page.locator(`${box}:not([hidden])`).waitFor();
    await check(box, words, `${box} *`);
    await t.page.keyboard.press('Escape');
    await t.page.locator(box).waitFor({ state: 'hidden' });
  }
  await t.page.selectOption('#vlt-period-select', 'custom');
  await check('the custom range', words);
  await t.page.selectOption('#vlt-period-select', '30d');
  await settled('overview');

  await t.page.click('#vlt-note-add');
  await t.page.click('#vlt-note-save');
  await t.page.locator('#vlt-note-error:not(:empty)').waitFor();
  await check('a note refused', words);
  await t.page.fill('#vlt-note-date', '2026-11-20');
  await t.page.fill('#vlt-note-text', 'Launch');
  words.add('Launch'); // the user's own
  await t.page.check('#vlt-note-all');
  await t.page.click('#vlt-note-save');
  await t.page.locator('#vlt-notes-list .vlt-note').waitFor();
  await check('a note kept', words);

  await t.page.click('#c-overview-daily-table-toggle');
  await check('the chart as a table', words);
});

test('the site down, offline, a view that fails, and a site with no data', async () => {
  await t.page.setViewportSize({ width: 360, height: 800 });
  const words = await open();
  await readKpis(t.page);
  t.site.setFault('pages', { status: 500 });
  await t.page.click('#vlt-menu-toggle');
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  await t.page.locator('#vlt-view-pages .vlt-empty').waitFor();
  await check('a failed view', words);

  t.site.setFault('*', { drop: true });
  await t.page.click('#vlt-menu-toggle');
  await t.page.click('.vlt-nav-link[data-view="overview"]');
  await settled('overview');
  await t.page.keyboard.press('r'); // read the site again
  await t.page.locator('#vlt-banner-site-down:not([hidden])').waitFor();
  await check('the site down', words);

  await t.context.setOffline(true);
  await t.page.evaluate(() => window.dispatchEvent(new Event('offline')));
  await t.page.locator('#vlt-banner-offline:not([hidden])').waitFor();
  await check('offline', words);
  await t.context.setOffline(false);
  t.site.clearFault('*');
  t.site.clearFault('pages');

  t.site.setEmpty(true);
  for (const view of ['overview', 'pages', 'referrers', 'campaigns', 'behavior', 'user-flow', 'clicks', 'heatmap', 'woocommerce']) {
    await t.page.evaluate(() => window.dispatchEvent(new Event('online')));
    await t.page.evaluate((id) => document.querySelector(`.vlt-nav-link[data-view="${id}"]`).click(), view);
    await settled(view);
    await check(`${view} without data`, words);
  }
});

test('the welcome screen and both steps of adding a site, with their errors', async () => {
  await t.page.setViewportSize({ width: 360, height: 800 });
  const words = await open({}, []);
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  await check('the welcome screen', words, '#vlt-login *');
  await t.page.click('#vlt-get-started-btn');
  await t.page.fill('#vlt-add-site-url', 'not an address');
  await t.page.click('#vlt-add-verify-btn');
  await t.page.locator('#vlt-add-otp-error:not([hidden])').waitFor();
  await check('a wrong address', words, '#vlt-add-site *');
  await t.page.fill('#vlt-add-site-url', t.site.url);
  // The site's refusal comes with its code, and a known code reads in the page's words, not the site's English.
  await t.page.fill('#vlt-add-otp', t.site.otp === '000000' ? '111111' : '000000');
  await t.page.click('#vlt-add-verify-btn');
  await t.page.locator('#vlt-add-otp-error:not([hidden])').waitFor();
  assert.equal(await t.page.textContent('#vlt-add-otp-error'), pseudoText('addSite.codeInvalid'));
  await t.page.fill('#vlt-add-otp', t.site.otp);
  await t.page.click('#vlt-add-verify-btn');
  await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();
  await t.page.fill('#vlt-add-app-pass', 'wrong password');
  await t.page.click('#vlt-add-confirm-btn');
  await t.page.locator('#vlt-add-error:not([hidden])').waitFor();
  await check('a refused password', new Set([...words, t.site.user]), '#vlt-add-site *');
});

test('the chat with an answer, and without a provider', async () => {
  await t.page.setViewportSize({ width: 360, height: 800 });
  const words = await open();
  await t.page.click('#vlt-menu-toggle');
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await settled('ai-chat');
  await t.page.click('.vlt-ai-chip');
  await answerText(t.page, 2);
  await check('an answer', words);

  await t.page.evaluate(() => localStorage.removeItem('vlt_ai_provider'));
  await t.page.reload();
  await t.page.click('#vlt-menu-toggle');
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await settled('ai-chat');
  await check('no provider', words);
});

test('the site\'s known labels in the page\'s words, and no day in the plugin\'s form, in every view', async () => {
  await t.page.setViewportSize({ width: 1280, height: 800 });
  const labels = collectKnownLabels(t.page);
  await open();
  await readKpis(t.page);
  const views = await t.page.$$eval('.vlt-nav-link', (els) => els.map((e) => e.dataset.view));
  const untranslated = [];
  const days = [];
  for (const view of views) {
    await t.page.evaluate((id) => document.querySelector(`.vlt-nav-link[data-view="${id}"]`).click(), view);
    await settled(view);
    for (const toggle of await t.page.$$('.vlt-view.vlt-active [id$="-table-toggle"]')) await toggle.click();
    untranslated.push(...(await untranslatedLabels(t.page, labels)).map((f) => `${view}: ${f}`));
    // One line a place: "overview: text (30 days, 2026-11-02 …)".
    const places = new Map();
    for (const f of await isoDates(t.page)) {
      const [where, day] = f.split(/: (?=\d{4}-)/);
      places.set(where, [...(places.get(where) || []), day]);
    }
    for (const [where, list] of places) days.push(`${view}: ${where} (${list.length}, ${list[0]} …)`);
  }
  assert.ok(['0-10s', '1 page', 'Desktop'].every((l) => labels.has(l)), `the site sent its buckets and devices: ${[...labels]}`);
  assert.deepEqual(untranslated, [], 'known site labels shown as sent');
  assert.deepEqual(days, [], 'days in the plugin\'s form');
});

// German has the page's longest words; five sites make the longest total.
for (const width of [390, 1200, 1280]) {
  test(`German at ${width} px: no column head runs into its neighbour and no total is cut, in any view`, async () => {
    await t.page.setViewportSize({ width, height: 900 });
    await t.page.emulateMedia({ reducedMotion: 'reduce' });
    const labels = ['Demo Shop', 'Gartenblog', 'Rezepte', 'Reiseberichte', 'Nachrichten'];
    const sites = labels.map((label, i) => siteRecord(t.site, { id: `s${i}`, label }));
    await openDashboard(t.page, t.pageUrl, { sites, storage: { vlt_language: 'de', vlt_ai_provider: providerRecord(t.site) } });
    await readKpis(t.page);
    const views = await t.page.$$eval('.vlt-nav-link', (els) => els.map((e) => e.dataset.view));
    const found = [];
    for (const view of views) {
      await t.page.evaluate((id) => document.querySelector(`.vlt-nav-link[data-view="${id}"]`).click(), view);
      await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
      if (view === 'portfolio') await t.page.locator('.vlt-portfolio-status[data-state="live"]').nth(4).waitFor();
      found.push(...(await headOverlaps(t.page)).map((f) => `${view}: ${f}`));
    }
    assert.deepEqual(found, []);
  });
}
