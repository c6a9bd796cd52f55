// All Sites with three stand-in sites: each read with its own password, figures and changes as the
// Overview shows them, the order the user chose, and one site failing without holding the others.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, readStorage, readKpis, visibleScreen, freezeClock, fakeKeyring, waitUntil,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 7, synced: true, moreSites: [{ seed: 8, label: 'Garden Blog' }, { seed: 9, label: 'Recipes' }] });
const LABELS = ['Demo Shop', 'Garden Blog', 'Recipes'];
const IDS = ['shop', 'blog', 'recipes'];
const records = () => t.sites.map((s, i) => siteRecord(s, { id: IDS[i], label: LABELS[i] }));

// Figures chosen so that every order differs: by change Recipes (+100%), Blog (−40%), Shop
// (+9.4%); by pageviews Shop, Recipes, Blog; by name Shop, Blog, Recipes.
const FIGURES = [
  { now: { pageviews: 15320, sessions: 5100, avg_time: 125, bounce_rate: 41.25 }, before: { pageviews: 14000, sessions: 5100, avg_time: 100, bounce_rate: 40 } },
  { now: { pageviews: 2400, sessions: 900, avg_time: 60, bounce_rate: 50 }, before: { pageviews: 4000, sessions: 1000, avg_time: 60, bounce_rate: 55 } },
  { now: { pageviews: 5000, sessions: 1200, avg_time: 0, bounce_rate: 0 }, before: { pageviews: 2500, sessions: 1200, avg_time: 30, bounce_rate: 10 } },
];
const DAYS = ['2026-11-29', '2026-11-30', '2026-12-01'];

function serveFigures(site, { now, before }) {
  site.setData('overview', ({ query }) => {
    const previous = query.get('period') === 'custom';
    const figures = previous ? before : now;
    const days = previous ? ['2026-11-26', '2026-11-27', '2026-11-28'] : DAYS;
    return { ...figures, daily: days.map((day, i) => ({ day, views: Math.round(figures.pageviews / 3) + i })) };
  });
}

async function openPortfolio({ sites = records(), storage = {} } = {}) {
  t.sites.forEach((s, i) => serveFigures(s, FIGURES[i]));
  await openDashboard(t.page, t.pageUrl, { sites, storage });
  await t.page.click('[data-view="portfolio"]');
  await t.page.locator('#vlt-view-portfolio .vlt-portfolio-site').first().waitFor();
}

// Waits until every row's state is the one given ({ id: 'live', … }).
function waitForStates(want) {
  return t.page.waitForFunction((w) => Object.entries(w).every(([id, state]) =>
    document.querySelector(`.vlt-portfolio-site[data-site-id="${id}"] .vlt-portfolio-status`)?.dataset.state === state), want);
}

const waitForChanges = () => t.page.waitForFunction(() => {
  const rows = [...document.querySelectorAll('.vlt-portfolio-site')];
  return rows.length && rows.every((r) => r.querySelectorAll('.vlt-portfolio-delta').length === 4);
});

function readRows() {
  return t.page.$$eval('.vlt-portfolio-site', (rows) => rows.map((r) => ({
    id: r.dataset.siteId,
    label: r.querySelector('.vlt-portfolio-open').textContent,
    figures: [...r.querySelectorAll('.vlt-portfolio-figure')].map((f) => f.textContent),
    changes: [...r.querySelectorAll('.vlt-portfolio-delta')].map((d) => [d.children[0].textContent, d.dataset.tone]),
    spoken: r.querySelector('.vlt-portfolio-delta .vlt-sr-only')?.textContent,
    status: r.querySelector('.vlt-portfolio-status').textContent,
  })));
}

const order = async () => (await readRows()).map((r) => r.id);

test('every site in a row: its own credentials, the Overview\'s figures and changes, the totals; the period applies', async () => {
  await openPortfolio();
  await waitForStates({ shop: 'live', blog: 'live', recipes: 'live' });
  await waitForChanges();
  assert.deepEqual(await readRows(), [
    { id: 'recipes', label: 'Recipes', figures: ['5.0K', '1.2K', '—', '0.0%'], status: 'live', spoken: 'up 100.0% on the previous period',
      changes: [['▲ 100.0%', 'good'], ['0.0%', 'flat'], ['▼ 100.0%', 'bad'], ['▼ 10.0 pt', 'good']] },
    { id: 'blog', label: 'Garden Blog', figures: ['2.4K', '900', '1m 0s', '50.0%'], status: 'live', spoken: 'down 40.0% on the previous period',
      changes: [['▼ 40.0%', 'bad'], ['▼ 10.0%', 'bad'], ['0.0%', 'flat'], ['▼ 5.0 pt', 'good']] },
    { id: 'shop', label: 'Demo Shop', figures: ['15.3K', '5.1K', '2m 5s', '41.3%'], status: 'live', spoken: 'up 9.4% on the previous period',
      changes: [['▲ 9.4%', 'good'], ['0.0%', 'flat'], ['▲ 25.0%', 'good'], ['▲ 1.3 pt', 'bad']] },
  ]);
  assert.deepEqual(await t.page.$$eval('.vlt-portfolio-total-figure', (els) => els.map((e) => e.textContent)), ['22.7K', '7.2K']);
  assert.equal(await t.page.textContent('.vlt-portfolio-total th'), 'Total of 3 sites');
  assert.match(await t.page.getAttribute('.vlt-portfolio-site[data-site-id="shop"] .vlt-portfolio-spark', 'aria-label'),
    /^Daily pageviews over 3 days: lowest 5\.1K, highest 5\.1K, last 5\.1K$/);

  t.sites.forEach((site, i) => {
    const reads = site.requestsTo('overview');
    assert.ok(reads.length >= 2, `${LABELS[i]} was read for both periods`);
    for (const r of reads) assert.equal(r.headers.authorization, `Basic ${site.credentials}`, `${LABELS[i]} got its own password only`);
  });

  const asked = t.sites.map((s) => s.waitForRequest((r) => r.endpoint === 'overview' && r.query.period === '7d'));
  await t.page.selectOption('#vlt-period-select', '7d');
  await Promise.all(asked);
});

test('sorting by biggest change, pageviews or name; the choice is remembered', async () => {
  await openPortfolio();
  await waitForChanges();
  assert.deepEqual(await order(), ['recipes', 'blog', 'shop'], 'biggest change first, either way');
  await t.page.selectOption('#vlt-portfolio-sort', 'pageviews');
  assert.deepEqual(await order(), ['shop', 'recipes', 'blog']);
  await t.page.selectOption('#vlt-portfolio-sort', 'name');
  assert.deepEqual(await order(), ['shop', 'blog', 'recipes']);
  assert.equal((await readStorage(t.page)).vlt_portfolio_sort, 'name');

  await t.page.reload();
  await t.page.click('[data-view="portfolio"]');
  await waitForStates({ shop: 'live', blog: 'live', recipes: 'live' });
  assert.equal(await t.page.inputValue('#vlt-portfolio-sort'), 'name');
  assert.deepEqual(await order(), ['shop', 'blog', 'recipes']);
});

test('a site that stops answering keeps its stored figures with their time; the others stay live', async () => {
  await freezeClock(t.page);
  await openPortfolio();
  await waitForChanges();
  const [, blog] = t.sites;

  // The next refresh: the blog gives no answer, the shop has new figures.
  blog.setFault('overview', { drop: true });
  serveFigures(t.site, { ...FIGURES[0], now: { ...FIGURES[0].now, pageviews: 16000 } });
  await t.page.clock.runFor(60000);
  await waitForStates({ blog: 'down' });
  await t.page.waitForFunction(() => document.querySelector('[data-site-id="shop"] .vlt-portfolio-figure').textContent === '16.0K');
  const rows = Object.fromEntries((await readRows()).map((r) => [r.id, r]));
  assert.match(rows.blog.status, /^site down, figures as of \d\d:\d\d$/);
  assert.deepEqual(rows.blog.figures, ['2.4K', '900', '1m 0s', '50.0%'], 'the stored figures stay on screen');
  assert.deepEqual([rows.shop.status, rows.recipes.status], ['live', 'live']);
  assert.equal(await t.page.isHidden('#vlt-banner-site-down'), true, 'one site down is told in its row, not as the page\'s banner');

  // A new visit while the blog hangs: stored rows at once, the others replaced as they answer.
  blog.setFault('overview', { stall: true });
  await t.page.reload();
  await t.page.click('[data-view="portfolio"]');
  await waitForStates({ shop: 'live', recipes: 'live', blog: 'waiting' });
  assert.match((await readRows()).find((r) => r.id === 'blog').status, /^updating, figures as of \d\d:\d\d$/);
  await t.page.clock.runFor(20000); // the read's time limit
  await waitForStates({ blog: 'down' });
});

test('offline: every row from its stored answer, marked with its time', async () => {
  await openPortfolio();
  await waitForChanges();
  await t.page.click('[data-view="overview"]');
  await t.context.setOffline(true);
  await t.page.locator('#vlt-banner-offline:not([hidden])').waitFor();
  await t.page.click('[data-view="portfolio"]');
  await waitForStates({ shop: 'down', blog: 'down', recipes: 'down' });
  const rows = await readRows();
  for (const r of rows) assert.match(r.status, /^offline, figures as of \d\d:\d\d$/, r.id);
  assert.deepEqual(rows.map((r) => r.figures[0]), ['5.0K', '2.4K', '15.3K'], 'the stored figures and their changes stay');
  assert.equal(await t.page.$$eval('.vlt-portfolio-site .vlt-portfolio-delta', (els) => els.length), 12);
});

test('a site whose password is refused says so in its row; the dashboard stays and the others are live', async () => {
  const sites = records();
  sites[2] = { ...sites[2], credentials: Buffer.from('admin:not-the-password').toString('base64') };
  await openPortfolio({ sites });
  await waitForStates({ shop: 'live', blog: 'live', recipes: 'password' });
  assert.equal((await readRows()).find((r) => r.id === 'recipes').status, 'needs its password again');
  assert.equal(await visibleScreen(t.page), 'dashboard');
  assert.equal(await t.page.isVisible('#vlt-view-portfolio'), true);
});

test('clicking a site makes it the active one and opens its Overview', async () => {
  await openPortfolio();
  await waitForStates({ shop: 'live', blog: 'live', recipes: 'live' });
  await t.page.click('.vlt-portfolio-site[data-site-id="blog"] .vlt-portfolio-open');
  assert.equal((await readKpis(t.page)).Pageviews, '2.4K');
  assert.equal(await t.page.textContent('#vlt-active-label'), 'Garden Blog');
  assert.equal(await t.page.textContent('#vlt-view-title'), 'Overview');
  assert.equal(await t.page.isHidden('#vlt-view-portfolio'), true);
  assert.equal((await readStorage(t.page)).vlt_active, 'blog');
});

test('one site: the start view is still the Overview; All Sites shows it and offers to add another', async () => {
  await openDashboard(t.page, t.pageUrl, { sites: [records()[0]] });
  await readKpis(t.page);
  assert.equal(await t.page.textContent('#vlt-view-title'), 'Overview');
  assert.equal(await t.page.getAttribute('.vlt-nav-link.vlt-active', 'data-view'), 'overview');
  assert.equal(await t.page.getAttribute('.vlt-nav-link >> nth=0', 'data-view'), 'portfolio');

  await t.page.keyboard.press('g');
  await t.page.keyboard.press('l');
  await waitForStates({ shop: 'live' });
  assert.equal(await t.page.textContent('.vlt-portfolio-total th'), 'Total of 1 site');
  await t.page.click('#vlt-portfolio-add');
  assert.equal(await visibleScreen(t.page), 'add-site');
});

test('in the desktop shell: a site whose password the keyring did not give is not asked, and says so', async () => {
  await fakeKeyring(t.context, { items: { 'site:shop': t.sites[0].credentials, 'site:blog': t.sites[1].credentials } });
  const sites = records().map((s) => ({ ...s, credentials: '', credentialsIn: 'keyring' }));
  await openPortfolio({ sites });
  await waitForStates({ shop: 'live', blog: 'live', recipes: 'password' });
  assert.equal(t.sites[2].requestsTo('overview').length, 0, 'no read without the password');
  await waitUntil(() => t.sites[0].requestsTo('overview').length >= 2, { message: 'the shop was read' });
});
