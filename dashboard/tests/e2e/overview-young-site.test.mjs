// A site that went live inside the compared period: the stand-in site answers no day before its
// first, 2026-11-25, so the previous period of its last 30 days (Nov 5 to Dec 4) holds 10 days of
// 30. No view shows that as a rise: the Overview, All Sites, the report and the chat say why instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, openDashboard, siteRecord, openChat, ask } from './helpers/index.mjs';
import { SYSTEM_PROMPT } from '../../src/ai/chat-model.js';

const t = useDashboard({
  seed: 41, today: '2027-01-03', site: { since: '2026-11-25' }, moreSites: [{ seed: 42, since: null }],
});
const shop = () => t.sites[1];

const PREVIOUS_FROM = '2026-11-05';
const isPreviousRead = (r) => r.endpoint === 'overview' && r.query.date_from === PREVIOUS_FROM;
const STORAGE = { vlt_period: '30d', vlt_compare: 'previous' };
const NOTE = 'No change is shown: this site’s data begin on Nov 25, 2026, after the start of the compared period (Nov 5, 2026).';
const INCOMPLETE = 'previous period incomplete';

test('the Overview and the report of a young site show no change and say why', async () => {
  await t.page.addInitScript(() => { window.__printed = 0; window.print = () => { window.__printed += 1; }; });
  await openSite(t, STORAGE);
  await t.site.waitForRequest(isPreviousRead);
  await t.page.locator('#vlt-ov-coverage:not([hidden])').waitFor();
  assert.equal(await t.page.textContent('#vlt-ov-coverage'), NOTE);
  const cards = await t.page.$$eval('#vlt-view-overview .vlt-kpi-card', (els) => els.map((c) =>
    [c.querySelector('.vlt-kpi-delta').textContent, c.querySelector('.vlt-kpi-delta-spoken').textContent]));
  assert.deepEqual(cards, Array(4).fill([INCOMPLETE, INCOMPLETE]));
  assert.doesNotMatch(await t.page.textContent('#vlt-view-overview .vlt-kpi-grid'), /[▲▼]/);

  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const report = t.page.locator('#vlt-report');
  assert.deepEqual(await report.locator('.vlt-report-delta').allTextContents(), Array(4).fill(INCOMPLETE));
  assert.equal(await report.locator('.vlt-report-coverage').textContent(), NOTE);
});

test('All Sites: the young site has no change, does not lead "biggest change", and the totals\' change leaves it out and says so', async () => {
  const records = [siteRecord(t.site, { id: 'blog', label: 'New Blog' }), siteRecord(shop(), { id: 'shop', label: 'Demo Shop' })];
  await openDashboard(t.page, t.pageUrl, { sites: records, storage: { ...STORAGE, vlt_portfolio_sort: 'change' } });
  await t.page.click('[data-view="portfolio"]');
  const row = (id) => t.page.locator(`.vlt-portfolio-site[data-site-id="${id}"]`);
  await row('shop').locator('.vlt-portfolio-delta').nth(3).waitFor();
  await row('blog').locator('.vlt-portfolio-delta[data-tone="empty"]').waitFor();
  assert.deepEqual(await t.page.$$eval('.vlt-portfolio-site', (rows) => rows.map((r) => r.dataset.siteId)), ['shop', 'blog']);
  assert.deepEqual(await row('blog').locator('.vlt-portfolio-delta').allTextContents(), [INCOMPLETE + INCOMPLETE]);

  const total = t.page.locator('.vlt-portfolio-total');
  await total.locator('.vlt-portfolio-delta').first().waitFor();
  const shopChange = await row('shop').locator('.vlt-portfolio-delta [aria-hidden]').first().textContent();
  assert.equal(await total.locator('.vlt-portfolio-delta [aria-hidden]').first().textContent(), shopChange, 'the shop\'s change alone');
  assert.match(await total.locator('.vlt-portfolio-note').textContent(),
    /The change leaves out 1 site whose data begin inside the compared period\.$/);
});

test('the chat is told the young site\'s previous period is not compared, and not its figures', async () => {
  await openChat(t, undefined, STORAGE);
  await t.page.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  const sent = t.site.model.waitForRequest('chat/completions');
  const answered = ask(t.page, 'How did this month go against the one before?', 2);
  const context = JSON.parse((await sent).body.messages[0].content.slice(`${SYSTEM_PROMPT}\n\nData:\n`.length));
  await answered;
  const { comparison } = context.overview;
  assert.deepEqual(comparison, {
    compared_with: 'the previous period: the same number of days right before',
    date_from: PREVIOUS_FROM,
    date_to: '2026-12-04',
    note: 'the site has data only since 2026-11-25, after this period starts, so it is not compared',
  });
});
