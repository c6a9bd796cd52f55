// "Same period last year" in the Compare menu: the Overview, All Sites, the report and the chat read
// the site's days 52 weeks back, draw and name them, keep the choice, and say so when a young site
// has no data for last year.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openSite, openDashboard, siteRecord, readStorage, openChat, ask, gate,
} from './helpers/index.mjs';
import { SYSTEM_PROMPT } from '../../src/ai/chat-model.js';

// Today is Tuesday 2026-12-01; the second site went live in June. The account lists the first
// site already: a sync question, modal, open as a test reloads would hold the reload.
const t = useDashboard({ seed: 21, today: '2026-12-01', synced: true, moreSites: [{ seed: 22, label: 'New Blog', since: '2026-06-01' }] });
const young = () => t.sites[1];

const YEAR_DATES = [['period', 'custom'], ['date_from', '2025-11-26'], ['date_to', '2025-12-02']];
const isYearRead = (r) => r.endpoint === 'overview' && r.query.date_from === '2025-11-26';
const isCompareRead = (r) => r.endpoint === 'overview' && r.query.date_from !== undefined;

const day = (d, views) => ({ day: d, views });
const WEEK = ['2026-11-25', '2026-11-26', '2026-11-27', '2026-11-28', '2026-11-29', '2026-11-30', '2026-12-01'];
// Every figure differs from last year's and from the previous period's, so a swap shows.
const CURRENT = { pageviews: 1124, sessions: 400, avg_time: 90, bounce_rate: 45, daily: WEEK.map((d, i) => day(d, 150 + i)) };
// Last year's week with its Saturday missing, so the day-by-day alignment shows.
const LAST_YEAR = {
  pageviews: 1000, sessions: 500, avg_time: 90, bounce_rate: 50,
  daily: ['2025-11-26', '2025-11-27', '2025-11-28', '2025-11-30', '2025-12-01', '2025-12-02'].map((d, i) => day(d, 10 + i)),
};
const PREVIOUS = { pageviews: 2000, sessions: 800, avg_time: 45, bounce_rate: 30, daily: [day('2026-11-24', 5)] };

// Answered as the site's own reports are, behind its faults: a site set to stop answering stops
// answering these too (a route of its own would still answer). `lastYear`: last year's answer.
function answerWeek(site = t.site, lastYear = () => LAST_YEAR) {
  site.setData('overview', ({ request }) => {
    if (isYearRead(request)) return lastYear();
    return request.query.date_from ? PREVIOUS : CURRENT;
  });
}

async function chooseCompare(value) {
  await t.page.click('#vlt-compare-btn');
  await t.page.locator('#vlt-compare-menu:not([hidden])').waitFor();
  await t.page.click(`#vlt-compare-menu [data-compare="${value}"]`);
}

const compareLine = () => t.page.evaluate(() => {
  const ds = window.Chart.getChart('c-overview-daily')?.data.datasets[1];
  return ds ? { label: ds.label, data: ds.data, dashed: Array.isArray(ds.borderDash) && ds.borderDash.length > 0 } : null;
});
const waitForLine = (label) => t.page.waitForFunction((want) =>
  window.Chart.getChart('c-overview-daily')?.data.datasets[1]?.label === want, label);

// [shown, tone, spoken] per card.
const cardChanges = () => t.page.$$eval('#vlt-view-overview .vlt-kpi-card', (cards) => cards.map((c) => {
  const d = c.querySelector('.vlt-kpi-delta');
  return d.hidden ? null : [d.textContent, d.dataset.tone, c.querySelector('.vlt-kpi-delta-spoken').textContent];
}));

const YEAR_CHANGES = [
  ['▲ 12.4 %', 'good', 'up 12.4 % on the same period last year'],
  ['▼ 20.0 %', 'bad', 'down 20.0 % on the same period last year'],
  ['0.0 %', 'flat', 'no change on the same period last year'],
  ['▼ 5.0 pt', 'good', 'down 5.0 percentage points on the same period last year'],
];
const YEAR_LINE = { label: 'Same period last year', data: [10, 11, 12, null, 13, 14, 15], dashed: true };

test('"Same period last year" reads the days 52 weeks back, draws them dashed and names them in every change', async () => {
  answerWeek();
  await openSite(t, { vlt_period: '7d' });
  await waitForLine('Previous period');
  assert.equal(await t.page.textContent('#vlt-compare-btn'), 'Compare: Previous period▾');

  t.site.clearRequests();
  const asked = t.site.waitForRequest(isYearRead);
  await chooseCompare('year');
  assert.deepEqual((await asked).params, YEAR_DATES);
  await waitForLine('Same period last year');
  assert.deepEqual(await compareLine(), YEAR_LINE);
  assert.deepEqual(await cardChanges(), YEAR_CHANGES);
  assert.equal(await t.page.textContent('#vlt-compare-btn'), 'Compare: Same period last year▾');
  assert.equal(await t.page.getAttribute('#vlt-compare-menu [data-compare="year"]', 'aria-checked'), 'true');
  assert.equal((await readStorage(t.page)).vlt_compare, 'year');
  assert.deepEqual(t.site.requestsTo(isCompareRead).map((r) => r.query.date_from), ['2025-11-26'], 'last year only, once');
});

test('the choice is kept across a reload, and with the site down last year is drawn from storage', async () => {
  answerWeek();
  await openSite(t, { vlt_period: '7d', vlt_compare: 'year' });
  await waitForLine('Same period last year');

  t.site.clearRequests();
  // Asked for before the reload: the page may read last year before the reload returns.
  const askedAgain = t.site.waitForRequest(isYearRead);
  await t.page.reload();
  await askedAgain;
  await waitForLine('Same period last year');
  assert.equal(await t.page.getAttribute('#vlt-compare-menu [data-compare="year"]', 'aria-checked'), 'true');
  assert.deepEqual(t.site.requestsTo(isCompareRead).map((r) => r.query.date_from), ['2025-11-26'], 'no previous period read');

  t.site.setFault('*', { drop: true });
  await t.page.reload();
  await t.page.locator('#vlt-banner-site-down:not([hidden])').waitFor();
  await waitForLine('Same period last year');
  assert.deepEqual(await compareLine(), YEAR_LINE);
  assert.deepEqual(await cardChanges(), YEAR_CHANGES);
});

test('an answer to a read sent before the site stopped answering leaves the site-down banner up', async () => {
  answerWeek();
  await openSite(t, { vlt_period: '7d', vlt_compare: 'year' });
  await waitForLine('Same period last year');

  // Last year's read goes out with the tables' reads; the tables get no answer, and last year's
  // answer, held until then, comes after.
  const late = gate();
  const lateYear = { ...LAST_YEAR, daily: LAST_YEAR.daily.map((d) => day(d.day, d.views + 100)) };
  answerWeek(t.site, () => late.hold.then(() => lateYear));
  for (const endpoint of ['pages', 'referrers']) t.site.setFault(endpoint, { drop: true });
  const held = t.site.waitForRequest(isYearRead);
  await t.page.reload();
  await held;
  await t.page.locator('#vlt-banner-site-down:not([hidden])').waitFor();
  late.release();
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily')?.data.datasets[1]?.data[0] === 110);
  assert.equal(await t.page.locator('#vlt-banner-site-down').isVisible(), true, 'the tables on screen are stored copies');
});

test('a site younger than a year shows its figures without a change and says "no data for last year"', async () => {
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(young())], storage: { vlt_period: '7d', vlt_compare: 'year' } });
  const answered = await young().waitForRequest(isYearRead);
  assert.deepEqual(answered.params, YEAR_DATES);
  await t.page.waitForFunction(() => document.querySelector('#vlt-view-overview .vlt-kpi-delta:not([hidden])'));
  assert.deepEqual(await cardChanges(), Array(4).fill(['no data for last year', 'empty', 'no data for last year']));
  const kpis = await t.page.$$eval('#vlt-view-overview .vlt-kpi-value', (els) => els.map((e) => e.textContent));
  assert.ok(kpis.every((v) => v !== '—'), `this year's figures stand: ${kpis}`);
  assert.equal(await compareLine(), null, 'no line of zeros');
  assert.doesNotMatch(await t.page.textContent('#vlt-view-overview'), /∞|Infinity|NaN/);

  // The previous period of a young site is there, and compared as before.
  await chooseCompare('previous');
  await waitForLine('Previous period');
  assert.match((await cardChanges())[0][2], /on the previous period$/);
});

test('All Sites follows the choice: each site read for last year, the changes say so, a young site says it has no data', async () => {
  const records = [siteRecord(t.site, { id: 'shop', label: 'Demo Shop' }), siteRecord(young(), { id: 'blog', label: 'New Blog' })];
  await openDashboard(t.page, t.pageUrl, { sites: records, storage: { vlt_period: '7d', vlt_compare: 'year' } });
  await t.page.click('[data-view="portfolio"]');
  const row = (id) => t.page.locator(`.vlt-portfolio-site[data-site-id="${id}"]`);
  await row('shop').locator('.vlt-portfolio-delta').nth(3).waitFor();
  await row('blog').locator('.vlt-portfolio-delta[data-tone="empty"]').waitFor();
  for (const site of t.sites) assert.deepEqual(site.requestsTo(isCompareRead).map((r) => r.params), [YEAR_DATES]);

  assert.equal(await t.page.textContent('#vlt-view-portfolio .vlt-portfolio-compare'), 'Changes on the same period last year');
  const words = await row('shop').locator('.vlt-portfolio-delta .vlt-sr-only').allTextContents();
  assert.equal(words.length, 4);
  // The bounce rate changes by points.
  for (const w of words) assert.match(w, /^(up|down) [\d,]+\.\d (%|percentage points) on the same period last year$|^no change on the same period last year$/);
  assert.deepEqual(await row('blog').locator('.vlt-portfolio-delta').allTextContents(), ['no data for last yearno data for last year']);
  assert.doesNotMatch(await t.page.textContent('#vlt-view-portfolio'), /∞|Infinity|NaN/);

  await chooseCompare('off');
  await t.page.locator('#vlt-view-portfolio .vlt-portfolio-compare').waitFor({ state: 'detached' });
  assert.equal(await t.page.locator('#vlt-view-portfolio .vlt-portfolio-delta').count(), 0);
});

test('the report follows the choice: last year\'s figures, named beside each change and in its head', async () => {
  await t.page.addInitScript(() => { window.__printed = 0; window.print = () => { window.__printed += 1; }; });
  answerWeek();
  await openSite(t, { vlt_period: '7d', vlt_compare: 'year' });
  await waitForLine('Same period last year');
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const report = t.page.locator('#vlt-report');
  assert.deepEqual(await report.locator('.vlt-report-delta').allTextContents(), [
    '▲ 12.4 % vs same period last year', '▼ 20.0 % vs same period last year', '0.0 % vs same period last year', '▼ 5.0 pt vs same period last year',
  ]);
  const meta = await report.locator('.vlt-report-meta').evaluate((dl) => [...dl.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]));
  assert.deepEqual(meta.at(-1), ['Compared with', 'Same period last year (Nov 26, 2025 to Dec 2, 2025)']);
  assert.equal(await report.locator('img.vlt-report-chart').getAttribute('alt'), 'Daily pageviews with the same period last year and the notes');
  assert.ok(t.site.requestsTo(isCompareRead).every(isYearRead), 'no previous period read for the report');
});

test('the chat\'s overview figures carry last year\'s, named, when that is the comparison', async () => {
  const view = await openChat(t, undefined, { vlt_period: '7d', vlt_compare: 'year' });
  await view.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  const sent = t.site.model.waitForRequest('chat/completions');
  const answered = ask(t.page, 'How does this week compare with last year?', 2);
  const context = JSON.parse((await sent).body.messages[0].content.slice(`${SYSTEM_PROMPT}\n\nData:\n`.length));
  await answered;
  const { comparison } = context.overview;
  assert.match(comparison.compared_with, /^the same period last year: 52 weeks earlier/);
  assert.deepEqual([comparison.date_from, comparison.date_to], ['2025-11-26', '2025-12-02']);

  // The figures are the site's own for those days, as the Overview shows them.
  await t.page.click('.vlt-nav-link[data-view="overview"]');
  await waitForLine('Same period last year');
  const shown = await t.page.evaluate(() => window.Chart.getChart('c-overview-daily').data.datasets[1].data);
  assert.ok(Number.isInteger(comparison.pageviews) && comparison.pageviews > 0);
  assert.equal(comparison.pageviews, shown.reduce((s, v) => s + (v ?? 0), 0));
});

