// The Overview against the stand-in site: figures, daily chart, top-5 tables, and failures of each request.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, readKpis, loadedRows, openSite } from './helpers/index.mjs';

const t = useDashboard({ seed: 6 });

async function siteAnswer(endpoint) {
  const res = await fetch(t.site.apiUrl + endpoint, { headers: { Authorization: `Basic ${t.site.credentials}` } });
  return (await res.json()).data;
}

test('KPIs, chart and tables show the site\'s own figures', async () => {
  // Figures chosen so that swapping any two fields shows.
  t.site.setData('overview', {
    pageviews: 15320, sessions: 4210, avg_time: 125, bounce_rate: 41.7,
    daily: [{ day: '2026-11-30', views: 7000 }, { day: '2026-12-01', views: 8320 }],
  });
  t.site.setData('referrers', { referrers: [{ domain: 'google.com', pageviews: 2100 }, { domain: '', pageviews: 950 }] });
  await openSite(t, { vlt_period: '7d' });
  assert.deepEqual(await readKpis(t.page), { Pageviews: '15.3K', Sessions: '4.2K', 'Avg. Time': '2m 5s', 'Bounce Rate': '41.7%' });
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const chart = await t.page.evaluate(() => {
    const c = window.Chart.getChart('c-overview-daily');
    return { labels: c.data.labels, values: c.data.datasets[0].data, label: c.data.datasets[0].label };
  });
  assert.deepEqual(chart, { labels: ['2026-11-30', '2026-12-01'], values: [7000, 8320], label: 'Pageviews' });
  assert.deepEqual(await loadedRows(t.page, '#vlt-ov-ref-body'), [['1', 'google.com', '2.1K'], ['2', '(direct)', '950']]);

  const pages = (await siteAnswer('pages?period=7d&limit=5')).pages;
  const rows = await loadedRows(t.page, '#vlt-ov-pages-body');
  assert.deepEqual(rows.map((r) => r[1]), pages.map((p) => p.page));
  assert.deepEqual(rows.map((r) => r[0]), ['1', '2', '3', '4', '5']);
});

test('generated data reaches the chart unchanged', async () => {
  await openSite(t, { vlt_period: '30d' });
  await readKpis(t.page);
  const expected = await siteAnswer('overview?period=30d');
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const values = await t.page.evaluate(() => window.Chart.getChart('c-overview-daily').data.datasets[0].data);
  assert.deepEqual(values, expected.daily.map((d) => d.views));
  assert.equal(values.reduce((a, b) => a + b, 0), expected.pageviews);
});

test('a failing table says so on its own; the rest of the view stays', async () => {
  const cases = [
    { name: 'server error', fault: { status: 500 } },
    { name: 'refused', fault: { status: 401 } },
    { name: 'not JSON', fault: { notJson: true } },
  ];
  for (const c of cases) {
    t.site.reset();
    t.site.setFault('pages', c.fault);
    await openSite(t);
    assert.deepEqual(await loadedRows(t.page, '#vlt-ov-pages-body'), [['Could not load.']], c.name);
    assert.equal((await loadedRows(t.page, '#vlt-ov-ref-body')).length > 1, true, c.name);
    assert.equal(Object.keys(await readKpis(t.page)).length, 4, c.name);
    assert.equal(await t.page.locator('#vlt-app').isVisible(), true, `${c.name}: no welcome screen`);
  }
});

test('empty tables read "No data."', async () => {
  t.site.setEmpty(true);
  await openSite(t);
  assert.deepEqual(await loadedRows(t.page, '#vlt-ov-pages-body'), [['No data.']]);
  assert.deepEqual(await loadedRows(t.page, '#vlt-ov-ref-body'), [['No data.']]);
  assert.deepEqual(await readKpis(t.page), { Pageviews: '0', Sessions: '0', 'Avg. Time': '—', 'Bounce Rate': '0.0%' });
});

test('a failing headline read replaces the view with the error paragraph', async () => {
  const cases = [
    { name: '500', fault: { status: 500 }, text: 'Could not load data (HTTP 500). Check your connection and try refreshing.' },
    { name: '404', fault: { status: 404 }, text: 'Could not load data (HTTP 404). Check your connection and try refreshing.' },
    { name: 'not JSON', fault: { notJson: true }, text: /^Could not load data \(.+\)\. Check your connection and try refreshing\.$/ },
  ];
  for (const c of cases) {
    t.site.reset();
    t.site.setFault('overview', c.fault);
    await openSite(t);
    const paragraph = t.page.locator('#vlt-view-overview p.vlt-empty');
    await paragraph.waitFor();
    if (typeof c.text === 'string') assert.equal(await paragraph.textContent(), c.text, c.name);
    else assert.match(await paragraph.textContent(), c.text, c.name);
    assert.equal(await t.page.locator('#vlt-loading').isHidden(), true, c.name);
  }
});
