// The period select and custom dates as they reach the site: parameters, their order, and what is stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, readKpis, readStorage, openSite, freezeClock } from './helpers/index.mjs';

const t = useDashboard({ seed: 8 });
const lastParams = (endpoint) => t.site.requestsTo(endpoint).at(-1)?.params;
// The Overview's comparison with the previous period reads a dated range of its own; off here, so
// every Overview read these tests wait for is the chosen period's.
const NO_COMPARE = { vlt_compare: '0' };

test('each period option reaches the reads and is stored', async () => {
  await openSite(t, NO_COMPARE);
  await readKpis(t.page);
  for (const period of ['7d', '90d', 'thismonth', 'lastmonth', '30d']) {
    const overview = t.site.waitForRequest('overview');
    const pages = t.site.waitForRequest('pages');
    await t.page.selectOption('#vlt-period-select', period);
    assert.deepEqual((await overview).params, [['period', period]], period);
    assert.deepEqual((await pages).params, [['period', period], ['limit', '5']], period);
    assert.equal((await readStorage(t.page)).vlt_period, period);
  }
});

test('custom: nothing is read until both dates are set; then the dates follow the caller\'s keys', async () => {
  await openSite(t, NO_COMPARE);
  await readKpis(t.page);
  const before = t.site.requests.length;
  await t.page.selectOption('#vlt-period-select', 'custom');
  await t.page.locator('#vlt-custom-dates:not([hidden])').waitFor();
  await t.page.fill('#vlt-date-from', '2026-10-01');
  assert.equal(t.site.requests.length, before, 'one date alone renders nothing');

  const overview = t.site.waitForRequest('overview');
  const pages = t.site.waitForRequest('pages');
  await t.page.fill('#vlt-date-to', '2026-10-31');
  assert.deepEqual((await overview).params, [['period', 'custom'], ['date_from', '2026-10-01'], ['date_to', '2026-10-31']]);
  assert.deepEqual((await pages).params, [['period', 'custom'], ['limit', '5'], ['date_from', '2026-10-01'], ['date_to', '2026-10-31']]);
  const stored = await readStorage(t.page);
  assert.deepEqual([stored.vlt_period, stored.vlt_date_from, stored.vlt_date_to], ['custom', '2026-10-01', '2026-10-31']);
  const kpis = await readKpis(t.page);
  const oct = await (await fetch(`${t.site.apiUrl}overview?period=custom&date_from=2026-10-01&date_to=2026-10-31`,
    { headers: { Authorization: `Basic ${t.site.credentials}` } })).json();
  assert.equal(kpis.Sessions, `${(oct.data.sessions / 1000).toFixed(1)}K`);
});

test('a stored custom range is sent by the first render; another period drops the dates', async () => {
  const first = t.site.waitForRequest('overview');
  await openSite(t, { vlt_period: 'custom', vlt_date_from: '2026-11-01', vlt_date_to: '2026-11-07', ...NO_COMPARE });
  assert.deepEqual((await first).params, [['period', 'custom'], ['date_from', '2026-11-01'], ['date_to', '2026-11-07']]);
  assert.equal(await t.page.inputValue('#vlt-date-from'), '2026-11-01');

  const next = t.site.waitForRequest('overview');
  await t.page.selectOption('#vlt-period-select', '7d');
  assert.deepEqual((await next).params, [['period', '7d']]);
  assert.equal(await t.page.locator('#vlt-custom-dates').isHidden(), true);
  assert.equal(lastParams('overview').length, 1);
});

// A half-chosen range is no range: the view keeps its period, ticks included, and nothing is stored.
const halfRange = (r) => r.query.period === 'custom' && !(r.query.date_from && r.query.date_to);

test('custom with one date or none: a tick keeps reading the period on screen, never half a range', async () => {
  await freezeClock(t.page);
  await openSite(t, NO_COMPARE);
  const shown = await readKpis(t.page);
  await t.page.selectOption('#vlt-period-select', 'custom');
  await t.page.locator('#vlt-custom-dates:not([hidden])').waitFor();
  for (const fill of [null, '2026-10-01']) {
    if (fill) await t.page.fill('#vlt-date-from', fill);
    const tick = t.site.waitForRequest('overview');
    await t.page.clock.runFor(30000);
    assert.deepEqual((await tick).params, [['period', '30d']], `tick with from=${fill}`);
    assert.deepEqual(await readKpis(t.page), shown);
  }
  assert.deepEqual(t.site.requests.filter(halfRange), []);
  assert.equal((await readStorage(t.page)).vlt_period, undefined, 'the choice is not stored before both dates');
});

test('choosing custom again after another period shows empty fields, not the range that left the screen', async () => {
  await openSite(t, { vlt_period: 'custom', vlt_date_from: '2026-11-01', vlt_date_to: '2026-11-07', ...NO_COMPARE });
  await readKpis(t.page);
  const week = t.site.waitForRequest('overview');
  await t.page.selectOption('#vlt-period-select', '7d');
  await week;
  await t.page.selectOption('#vlt-period-select', 'custom');
  assert.deepEqual([await t.page.inputValue('#vlt-date-from'), await t.page.inputValue('#vlt-date-to')], ['', '']);

  // A cleared field of the range on screen comes back once the user leaves the fields.
  const range = t.site.waitForRequest('overview');
  await t.page.fill('#vlt-date-from', '2026-10-01');
  await t.page.fill('#vlt-date-to', '2026-10-31');
  await range;
  await t.page.fill('#vlt-date-to', '');
  await t.page.locator('#vlt-period-select').focus();
  assert.equal(await t.page.inputValue('#vlt-date-to'), '2026-10-31');
});

test('a stored custom period without both dates opens on the default period', async () => {
  const first = t.site.waitForRequest('overview');
  await openSite(t, { vlt_period: 'custom', vlt_date_from: '2026-11-01', ...NO_COMPARE });
  assert.deepEqual((await first).params, [['period', '30d']]);
  assert.equal(await t.page.inputValue('#vlt-period-select'), '30d');
});
