// The Overview beside the previous period: one extra dated read, the KPI changes and the dashed line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, waitForKpis, readStorage } from './helpers/index.mjs';

const t = useDashboard({ seed: 11 });

const day = (d, views) => ({ day: d, views });
const CURRENT = {
  pageviews: 1100, sessions: 500, avg_time: 100, bounce_rate: 40,
  daily: [day('2026-11-28', 300), day('2026-11-29', 200), day('2026-11-30', 250), day('2026-12-01', 350)],
};
// One day missing, so the alignment by date shows.
const PREVIOUS = {
  pageviews: 1000, sessions: 500, avg_time: 0, bounce_rate: 50,
  daily: [day('2026-11-24', 210), day('2026-11-26', 260), day('2026-11-27', 330)],
};

const isPrevious = (r) => r.endpoint === 'overview' && r.query.date_from !== undefined;

function answerBoth() {
  t.site.setRoute('overview', (req, res, { query }) => (query.get('date_from') ? PREVIOUS : CURRENT));
}

// The top bar's Compare menu, as a user picks from it.
async function chooseCompare(value) {
  await t.page.click('#vlt-compare-btn');
  await t.page.click(`#vlt-compare-menu [data-compare="${value}"]`);
}
const chosenCompare = () => t.page.locator('#vlt-compare-menu [aria-checked="true"]').getAttribute('data-compare');

const deltas = () => t.page.evaluate(() => [...document.querySelectorAll('#vlt-view-overview .vlt-kpi-card')]
  .map((c) => { const d = c.querySelector('.vlt-kpi-delta'); return d.hidden ? null : [d.textContent, d.dataset.tone]; }));

test('the previous period is read once, for the days before the site\'s own first day, and compared', async () => {
  answerBoth();
  const asked = t.site.waitForRequest(isPrevious);
  await openSite(t, { vlt_period: '7d' });
  const req = await asked;
  assert.deepEqual(req.params, [['period', 'custom'], ['date_from', '2026-11-24'], ['date_to', '2026-11-27']]);
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily').data.datasets.length === 2);
  assert.deepEqual(await deltas(), [
    ['▲ 10.0%', 'good'], ['0.0%', 'flat'], ['—', 'none'], ['▼ 10.0 pt', 'good'], // the rate by points
  ]);
  const line = await t.page.evaluate(() => {
    const ds = window.Chart.getChart('c-overview-daily').data.datasets[1];
    return { label: ds.label, data: ds.data, dashed: Array.isArray(ds.borderDash) && ds.borderDash.length > 0, fill: ds.fill };
  });
  assert.deepEqual(line, { label: 'Previous period', data: [210, null, 260, 330], dashed: true, fill: false });
  assert.equal(t.site.requestsTo(isPrevious).length, 1);
});

test('with a custom range the comparison asks for its own dates, not the chosen ones', async () => {
  const asked = t.site.waitForRequest((r) => isPrevious(r) && r.query.date_from !== '2026-11-01');
  await openSite(t, { vlt_period: 'custom', vlt_date_from: '2026-11-01', vlt_date_to: '2026-11-10' });
  const req = await asked;
  assert.deepEqual(req.params, [['period', 'custom'], ['date_from', '2026-10-22'], ['date_to', '2026-10-31']]);
  const own = t.site.requestsTo((r) => r.endpoint === 'overview' && r.query.date_from === '2026-11-01');
  assert.equal(own.length, 1, 'the chosen range is read as before');
});

test('the switch turns the comparison off and on, is remembered, and off makes no extra read', async () => {
  answerBoth();
  await openSite(t, { vlt_period: '7d' });
  await t.site.waitForRequest(isPrevious, { includePast: true });
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily').data.datasets.length === 2);

  await chooseCompare('off');
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily').data.datasets.length === 1);
  assert.deepEqual(await deltas(), [null, null, null, null]);
  assert.equal((await readStorage(t.page)).vlt_compare, '0');

  t.site.clearRequests();
  await t.page.reload();
  await waitForKpis(t.page, { Pageviews: '1.1K', Sessions: '500', 'Avg. Time': '1m 40s', 'Bounce Rate': '40.0%' });
  await t.site.waitForRequest('pages', { includePast: true });
  await t.site.waitForRequest('referrers', { includePast: true });
  assert.equal(await chosenCompare(), 'off');
  assert.equal(t.site.requestsTo(isPrevious).length, 0);

  const asked = t.site.waitForRequest(isPrevious);
  await chooseCompare('previous');
  await asked;
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily').data.datasets.length === 2);
  assert.equal((await readStorage(t.page)).vlt_compare, '1');
});

test('a failing comparison read leaves the figures and shows "—"', async () => {
  t.site.setRoute('overview', (req, res, { query }) => {
    if (!query.get('date_from')) return CURRENT;
    res.writeHead(500, { 'Content-Type': 'application/json' });
    res.end('{"code":"boom"}');
    return undefined;
  });
  await openSite(t, { vlt_period: '7d' });
  await t.page.waitForFunction(() => document.querySelector('#vlt-view-overview .vlt-kpi-delta:not([hidden])'));
  assert.deepEqual(await deltas(), [['—', 'none'], ['—', 'none'], ['—', 'none'], ['—', 'none']]);
  assert.equal(await t.page.evaluate(() => window.Chart.getChart('c-overview-daily').data.datasets.length), 1);
  assert.equal(await t.page.locator('#vlt-view-overview .vlt-kpi-grid').isVisible(), true);
});
