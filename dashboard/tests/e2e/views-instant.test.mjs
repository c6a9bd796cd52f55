// Stored figures in the views drawn from one read: an earlier visit's answer is drawn at once,
// marked with its time, and replaced by the site's answer, mark and all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, openView, visibleScreen, waitForKpis, gate } from './helpers/index.mjs';

const t = useDashboard({ seed: 11, shop: true, context: { timezoneId: 'UTC' } });

const STORED_AT = Date.parse('2026-12-01T08:15:00Z');
const NOW = new Date('2026-12-01T09:00:00Z');

// Per view: the requests it draws from (the first is held back), a payload naming a word, and
// where that word shows once drawn.
const CASES = [
  {
    view: 'audience', query: 'period=30d',
    answer: (w) => ({ by_os: [{ label: w, count: 3 }], by_browser: [], by_viewport: [], by_language: [], by_timezone: [] }),
    chart: 'c-aud-os',
  },
  {
    view: 'behavior', query: 'period=30d',
    answer: (w) => ({ entry_pages: [{ page: `/${w}`, count: 4 }], exit_pages: [], time_histogram: [], session_depth: [] }),
  },
  {
    view: 'pages', query: 'period=30d&limit=100&sort=views&sort_dir=desc', options: true,
    answer: (w) => ({ pages: [{ page: `/${w}`, views: 9, avg_time: 12 }] }),
  },
  {
    view: 'referrers', query: 'period=30d&limit=100', options: true,
    answer: (w) => ({ referrers: [{ domain: `${w}.example`, top_page: '/', pageviews: 7 }] }),
  },
  {
    view: 'campaigns', query: 'period=30d&limit=100',
    answer: (w) => ({ campaigns: [{ campaign: w, source: 'news', medium: 'email', sessions: 5, pageviews: 8 }] }),
  },
  {
    view: 'woocommerce', query: 'period=30d',
    answer: (w) => ({ woocommerce_active: true, funnel: {}, revenue_by_day: [], top_products_viewed: [{ product_name: w, views: 2 }] }),
  },
  {
    view: 'clicks', query: 'period=30d',
    answer: (w) => ({ clicks: [{ href_protocol: 'https', href_value: `${w}.example/x`, element_tag: 'a', element_text: 'Go', count: 6 }] }),
  },
];

function storedCopies({ view, query, answer, options }) {
  const base = `vlt_dc_${t.site.url}/wp-json/vlt/v1/`;
  const copies = { vlt_compare: '0', [`${base}${view}?${query}`]: { ts: STORED_AT, d: answer('storedword') } };
  if (options) copies[`${base}filter-options?period=30d`] = { ts: STORED_AT, d: { pages: ['/a'], browsers: [], os: [] } };
  return copies;
}

function holdBack(endpoint, payload) {
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute(endpoint, async () => {
    await gate;
    return payload;
  });
  return release;
}

// What a view shows: its text, or a chart's labels for a view of charts only.
const textOf = (view, chart) => t.page.evaluate(([v, ch]) => String(ch
  ? window.Chart.getChart(ch)?.data.labels.join(',') : document.querySelector(`#vlt-view-${v}`).textContent), [view, chart]);
const showing = (view, word, chart) => t.page.waitForFunction(([v, ch, w]) => String(ch
  ? window.Chart.getChart(ch)?.data.labels.join(',') : document.querySelector(`#vlt-view-${v}`).textContent).includes(w),
[view, chart, word]);

for (const c of CASES) {
  test(`${c.view}: stored figures at once with their time, the site's after, mark gone`, async () => {
    await t.page.clock.install({ time: NOW });
    const release = holdBack(c.view, c.answer('freshword'));
    const asked = t.site.waitForRequest(c.view);
    const container = await openView(t, c.view, { storage: storedCopies(c) });
    const mark = container.locator(':scope > .vlt-as-of');
    await showing(c.view, 'storedword', c.chart);
    assert.equal(await mark.textContent(), 'as of 08:15');
    const firstTop = () => container.evaluate((el) => el.firstElementChild.nextElementSibling.getBoundingClientRect().top);
    const storedTop = await firstTop();
    await asked; // the read went out although stored figures were there

    release();
    await showing(c.view, 'freshword', c.chart);
    await mark.waitFor({ state: 'detached' });
    assert.equal(await container.evaluate((el) => el.firstElementChild.getBoundingClientRect().top), storedTop, 'nothing moved up when the mark went');
    assert.equal((await textOf(c.view, c.chart)).includes('storedword'), false);
  });
}

// A filter chosen in the stored bar, before the site answers, stays chosen in the site's bar where
// that bar still offers it; a choice the site no longer offers falls back to all.
const KEPT_FILTERS = [
  { name: 'still offered', pages: ['/a', '/b'], want: ['/a', '', 'avg_time'], shown: '/a' },
  { name: 'no longer offered', pages: ['/b'], want: ['', '', 'avg_time'], shown: 'All Pages' },
];
for (const k of KEPT_FILTERS) {
  test(`a filter chosen in the stored bar before the site answers, ${k.name} by the site`, async () => {
    await t.page.clock.install({ time: NOW });
    const c = CASES.find((x) => x.view === 'pages');
    t.site.setData('filter-options', { pages: k.pages, browsers: ['Firefox'], os: [] });
    const release = holdBack('pages', c.answer('freshword'));
    await openView(t, 'pages', { storage: storedCopies(c) });
    await showing('pages', 'storedword');
    await t.page.selectOption('#vlt-f-path', '/a');
    await t.page.selectOption('#vlt-f-sort', 'avg_time');
    release();
    await showing('pages', 'freshword');
    assert.deepEqual(
      await t.page.evaluate(() => ['vlt-f-path', 'vlt-f-browser', 'vlt-f-sort'].map((id) => document.getElementById(id).value)),
      k.want,
    );
    const path = t.page.locator('#vlt-f-path');
    assert.equal(await path.evaluate((el) => el.options[el.selectedIndex]?.text), k.shown);
  });
}

test('a stored copy that cannot be drawn is left for the site to replace', async () => {
  await t.page.clock.install({ time: NOW });
  const c = CASES.find((x) => x.view === 'clicks');
  const release = holdBack('clicks', c.answer('freshword'));
  const storage = { ...storedCopies(c), [`vlt_dc_${t.site.url}/wp-json/vlt/v1/clicks?period=30d`]: { ts: STORED_AT, d: { clicks: 'broken' } } };
  const asked = t.site.waitForRequest('clicks');
  const container = await openView(t, 'clicks', { storage });
  await asked;
  assert.equal(await container.locator('.vlt-as-of').count(), 0);
  release();
  await showing('clicks', 'freshword');
});

// The Overview beside one other view for the checks every view shares. Its word is a pageview count.
const COUNTS = { storedword: 512, freshword: 734, lateword: 919, firstword: 611 };
const overviewFigures = (w) => ({
  pageviews: COUNTS[w], sessions: 211, avg_time: 65, bounce_rate: 38.5,
  daily: [{ day: '2026-11-30', views: 300 }, { day: '2026-12-01', views: 100 }],
});
const OVERVIEW = { view: 'overview', answer: overviewFigures, mark: '#vlt-ov-as-of', tick: 30000 };
const overviewCopies = () => {
  const base = `vlt_dc_${t.site.url}/wp-json/vlt/v1/`;
  return {
    vlt_compare: '0',
    [base + 'overview?period=30d']: { ts: STORED_AT, d: overviewFigures('storedword') },
    [base + 'pages?period=30d&limit=5']: { ts: STORED_AT, d: { pages: [{ page: '/stored-page', views: 40 }] } },
    [base + 'referrers?period=30d&limit=5']: { ts: STORED_AT, d: { referrers: [{ domain: 'stored.example', pageviews: 30 }] } },
  };
};
const viewCase = (view) => ({ ...CASES.find((x) => x.view === view), mark: `#vlt-view-${view} > .vlt-as-of`, tick: 60000 });
const copiesOf = (c) => (c === OVERVIEW ? overviewCopies() : storedCopies(c));

async function openCase(c, storage) {
  if (c !== OVERVIEW) return openView(t, c.view, { storage });
  await openSite(t, storage);
  return t.page.locator('#vlt-view-overview');
}
const shows = (c, word) => (c === OVERVIEW
  ? waitForKpis(t.page, { Pageviews: String(COUNTS[word]), Sessions: '211', 'Avg. Time': '1m 5s', 'Bounce Rate': '38.5%' })
  : showing(c.view, word, c.chart));
const hasWord = async (c, word) => (c === OVERVIEW
  ? (await t.page.locator('#vlt-view-overview .vlt-kpi-value').first().textContent()) === String(COUNTS[word])
  : (await textOf(c.view, c.chart)).includes(word));

for (const c of [OVERVIEW, viewCase('behavior')]) {
  test(`${c.view}: refused credentials still lead to the welcome screen over stored figures`, async () => {
    const refusal = gate();
    t.site.setRoute(c.view, async (req, res) => {
      await refusal.hold;
      res.writeHead(401, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ code: 'rest_forbidden' }));
    });
    await openCase(c, copiesOf(c));
    await shows(c, 'storedword');
    refusal.release();
    await t.page.waitForFunction(() => !document.getElementById('vlt-login').hidden);
    assert.equal(await visibleScreen(t.page), 'welcome');
  });
}

for (const c of [OVERVIEW, viewCase('campaigns')]) {
  test(`${c.view}: a late answer for a period no longer chosen is dropped`, async () => {
    const late = gate();
    t.site.setRoute(c.view, async (req, res, { query }) => {
      if (query.get('period') === '30d') await late.hold;
      return c.answer(query.get('period') === '30d' ? 'lateword' : 'freshword');
    });
    const lateAnswer = t.page.waitForResponse((r) => r.url().includes(`/${c.view}?period=30d`));
    await openCase(c, copiesOf(c));
    await shows(c, 'storedword');
    await t.page.selectOption('#vlt-period-select', '7d');
    await shows(c, 'freshword');
    late.release();
    await lateAnswer;
    // One more round trip to the page after the late answer has been handled.
    await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    assert.equal(await hasWord(c, 'freshword'), true);
    assert.equal(await hasWord(c, 'lateword'), false);
    assert.equal(await t.page.locator(c.mark).isVisible(), false);
  });
}

for (const c of [OVERVIEW, viewCase('pages')]) {
  test(`${c.view}: a refresh keeps the figures on screen, unmarked, until the site answers`, async () => {
    await t.page.clock.install({ time: NOW });
    t.site.setData(c.view, c.answer('firstword'));
    await openCase(c, c === OVERVIEW ? { vlt_compare: '0' } : {});
    await shows(c, 'firstword');
    const refreshed = gate();
    t.site.setRoute(c.view, async () => {
      await refreshed.hold;
      return c.answer('freshword');
    });
    const asked = t.site.waitForRequest(c.view);
    await t.page.clock.runFor(c.tick);
    await asked;
    // The copy this very visit stored is not drawn again as an earlier visit's.
    assert.equal(await t.page.locator(c.mark).isVisible(), false);
    assert.equal(await hasWord(c, 'firstword'), true);
    refreshed.release();
    await shows(c, 'freshword');
  });
}
