// Instant start: figures stored by an earlier visit are drawn before the site answers, marked with
// their time, and replaced by the site's answer; a refresh updates the view in place. What every view
// shares (refused credentials, a late answer, a refresh's wait) is tested with the others in views-instant.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, waitForKpis, loadedRows, freezeClock } from './helpers/index.mjs';

const t = useDashboard({ seed: 9, context: { timezoneId: 'UTC' } });

const STORED_AT = Date.parse('2026-12-01T08:15:00Z');
const NOW = new Date('2026-12-01T09:00:00Z');

const figures = (pageviews, sessions) => ({
  pageviews, sessions, avg_time: 65, bounce_rate: 38.5,
  daily: [{ day: '2026-11-30', views: pageviews - 100 }, { day: '2026-12-01', views: 100 }],
});
const STORED = figures(512, 211);
const FRESH = figures(734, 388);
const STORED_KPIS = { Pageviews: '512', Sessions: '211', 'Avg. Time': '1m 5s', 'Bounce Rate': '38.5%' };
const FRESH_KPIS = { Pageviews: '734', Sessions: '388', 'Avg. Time': '1m 5s', 'Bounce Rate': '38.5%' };

// The data-cache entries an earlier visit left for the Overview's three reads of the last 30 days.
function storedCopies(ts = STORED_AT) {
  const base = `vlt_dc_${t.site.url}/wp-json/vlt/v1/`;
  return {
    vlt_compare: '0',
    [base + 'overview?period=30d']: { ts, d: STORED },
    [base + 'pages?period=30d&limit=5']: { ts, d: { pages: [{ page: '/stored-page', views: 40 }] } },
    [base + 'referrers?period=30d&limit=5']: { ts, d: { referrers: [{ domain: 'stored.example', pageviews: 30 }] } },
  };
}

// An Overview answer held back until the test lets it go.
function holdOverview(answer) {
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute('overview', async () => {
    await gate;
    return answer;
  });
  return release;
}

const asOf = () => t.page.locator('#vlt-ov-as-of');

test('stored figures are drawn before the slow answer, marked with their time, and replaced after', async () => {
  await t.page.clock.install({ time: NOW });
  const release = holdOverview(FRESH);
  const asked = t.site.waitForRequest('overview');
  await openSite(t, storedCopies());
  await waitForKpis(t.page, STORED_KPIS);
  assert.equal(await asOf().textContent(), 'as of 08:15');
  assert.equal(await asOf().isVisible(), true);
  const cardsTop = () => t.page.locator('#vlt-view-overview .vlt-kpi-card').first().evaluate((el) => el.getBoundingClientRect().top);
  const storedTop = await cardsTop();
  assert.deepEqual(await loadedRows(t.page, '#vlt-ov-pages-body'), [['1', '/stored-page', '40']]);
  await asked; // the read went out at once, not after the stored figures
  assert.equal(t.site.requestsTo('pages').length, 0, 'tables are read after the headline answer, as before');

  release();
  await waitForKpis(t.page, FRESH_KPIS);
  await asOf().waitFor({ state: 'hidden' });
  assert.equal(await cardsTop(), storedTop, 'the cards stay where the user saw them when the mark goes');
  await t.page.waitForFunction(() => !document.querySelector('#vlt-ov-pages-body').textContent.includes('/stored-page'));
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const values = await t.page.evaluate(() => window.Chart.getChart('c-overview-daily').data.datasets[0].data);
  assert.deepEqual(values, [634, 100]);
});

test('the chart is made after the figures are on screen, from the newest answer by then', async () => {
  // Time stands still, so the chart waits until the clock is moved on; the site answers meanwhile.
  await freezeClock(t.page);
  const release = holdOverview(FRESH);
  await openSite(t, storedCopies());
  await waitForKpis(t.page, STORED_KPIS);
  assert.equal(await t.page.evaluate(() => !!window.Chart.getChart('c-overview-daily')), false);
  release();
  await waitForKpis(t.page, FRESH_KPIS);
  await t.page.clock.runFor(200);
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const chart = await t.page.evaluate(() => ({
    values: window.Chart.getChart('c-overview-daily').data.datasets[0].data,
    live: window.Chart.instances ? Object.keys(window.Chart.instances).length : null,
  }));
  assert.deepEqual(chart, { values: [634, 100], live: 1 });
});

test('a stored copy from an earlier day is marked with its date', async () => {
  await t.page.clock.install({ time: NOW });
  holdOverview(FRESH);
  await openSite(t, storedCopies(Date.parse('2026-11-28T17:40:00Z')));
  await waitForKpis(t.page, STORED_KPIS);
  assert.equal(await asOf().textContent(), 'as of 28 Nov');
});

test('a site that does not answer leaves the stored figures, and the banner tells their time', async () => {
  await t.page.clock.install({ time: NOW });
  t.site.setFault('*', { drop: true });
  await openSite(t, storedCopies());
  const banner = t.page.locator('#vlt-banner-site-down');
  await banner.waitFor();
  assert.equal(await banner.textContent(), `Can’t reach 127.0.0.1. Showing cached data. Figures as of 08:15.`);
  await waitForKpis(t.page, STORED_KPIS);
  assert.equal(await asOf().textContent(), 'as of 08:15');
});

test('a refresh updates the figures in place: same cards, same chart', async () => {
  await freezeClock(t.page);
  t.site.setData('overview', STORED);
  await openSite(t, { vlt_compare: '0' });
  await waitForKpis(t.page, STORED_KPIS);
  // The chart is made just after the figures are painted; the frozen clock is moved on for it.
  await t.page.clock.runFor(200);
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const before = await t.page.evaluate(() => {
    document.querySelector('#vlt-view-overview .vlt-kpi-grid').dataset.probe = 'kept';
    return window.Chart.getChart('c-overview-daily').id;
  });
  const release = holdOverview(FRESH);
  const asked = t.site.waitForRequest('overview');
  await t.page.clock.runFor(30000);
  await asked;
  release();
  await waitForKpis(t.page, FRESH_KPIS);
  const after = await t.page.evaluate(() => ({
    probe: document.querySelector('#vlt-view-overview .vlt-kpi-grid').dataset.probe,
    chart: window.Chart.getChart('c-overview-daily').id,
    values: window.Chart.getChart('c-overview-daily').data.datasets[0].data,
  }));
  assert.deepEqual(after, { probe: 'kept', chart: before, values: [634, 100] });
});
