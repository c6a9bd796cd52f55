// Alerts on a controlled clock against two stand-in sites: a site that stops answering, a day of
// unusual traffic, the browser's notifications after the user allowed them, and each site reached
// with its own credentials only.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, startDemoSite, openDashboard, siteRecord, freezeClock, readKpis, readStorage, waitUntil,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 3, today: '2026-12-01', synced: true, context: { timezoneId: 'UTC' } });
let other;
before(async () => { other = await startDemoSite({ seed: 4, today: '2026-12-01' }); });
after(async () => { await other?.close(); });
beforeEach(() => other.reset());

const FIRST_ROUND = 60 * 1000;
const ROUND = 10 * 60 * 1000;
const alertItems = () => t.page.locator('#vlt-alerts-panel .vlt-alert');
const seriesReads = (site) => site.requestsTo((r) => r.endpoint === 'overview' && r.query.date_from === '2026-10-28');

// The dashboard on "today" 2 December 2026 (UTC), with both sites stored and the first active.
async function open(sites = [siteRecord(t.site), siteRecord(other, { id: 'site-2', label: 'Second' })]) {
  await freezeClock(t.page, new Date('2026-12-02T09:00:00Z'));
  await openDashboard(t.page, t.pageUrl, { sites });
  await readKpis(t.page);
}

const lastCheck = () => t.page.locator('#vlt-alerts-checked').textContent();

// Moves the clock to the next round and waits until the round is over (the panel tells its time).
async function nextRound(ms) {
  const before = await lastCheck();
  await t.page.clock.runFor(ms);
  await waitUntil(async () => (await lastCheck()) !== before, { message: 'the round ended' });
}

async function openPanel() {
  if (await t.page.locator('#vlt-alerts-panel').isHidden()) await t.page.click('#vlt-alerts-btn');
}

async function alertTexts() {
  await openPanel();
  return alertItems().locator('.vlt-alert-text').allTextContents();
}

test('a site that stops answering gives one alert after the second check, and one when it answers again', async () => {
  await open();
  await nextRound(FIRST_ROUND);
  assert.equal(await lastCheck(), 'Last check at 09:01.');
  other.setFault('*', { drop: true });
  await nextRound(ROUND);
  assert.equal(await t.page.locator('#vlt-alerts-count').isHidden(), true, 'no alert after one failed check');

  await nextRound(ROUND);
  assert.equal(await t.page.locator('#vlt-alerts-count').textContent(), '1');
  assert.match(await t.page.getAttribute('#vlt-alerts-btn', 'aria-label'), /1 unread/);
  assert.deepEqual(await alertTexts(), ['Second is not answering (since 09:11).']);

  await nextRound(ROUND);
  assert.equal(await alertItems().count(), 1, 'said once while it lasts');

  other.clearFault('*');
  await nextRound(ROUND);
  assert.deepEqual(await alertTexts(), ['Second answers again.', 'Second is not answering (since 09:11).']);

  // Liveness goes without credentials; each site's series went with its own, never the other's.
  for (const [site, mine, theirs] of [[t.site, t.site.credentials, other.credentials], [other, other.credentials, t.site.credentials]]) {
    assert.ok(site.requestsTo('info').every((r) => !r.headers.authorization));
    const sent = site.requests.map((r) => r.headers.authorization).filter(Boolean);
    assert.ok(sent.length > 0);
    assert.ok(sent.every((h) => h === `Basic ${mine}` && h !== `Basic ${theirs}`), 'only its own credentials');
  }
  assert.equal(seriesReads(t.site).length, 1, 'one series a day');
  assert.equal(seriesReads(other).length, 1, 'one series a day for the other site too');
  const stored = await readStorage(t.page);
  assert.equal(JSON.parse(stored.vlt_alerts).length, 2);
  assert.equal(JSON.parse(stored.vlt_alert_sites)['site-2'].live.downSince, undefined, 'back up: no longer down');
});

test('in a browser a site never seen answering is not called down (its cross-origin rules may bar this page)', async () => {
  other.setFault('*', { drop: true });
  await open();
  await nextRound(FIRST_ROUND);
  await nextRound(ROUND);
  await nextRound(ROUND);
  assert.deepEqual(await alertTexts(), []);
});

test('no alert while every site fails at the network: that is this computer offline', async () => {
  await open();
  t.site.setFault('*', { drop: true });
  other.setFault('*', { drop: true });
  await nextRound(FIRST_ROUND);
  await nextRound(ROUND);
  await nextRound(ROUND);
  assert.deepEqual(await alertTexts(), []);
  assert.equal(await t.page.locator('#vlt-alerts-empty').isVisible(), true);
  assert.equal(await lastCheck(), 'Last check at 09:21: this computer was offline.');
});

test('yesterday at three times a usual weekday gives one traffic alert, and the series is read once that day', async () => {
  t.site.setSpike('2026-12-01', 3);
  // Two sites on one host with one label: the alert names the site by its label and its address.
  await open([siteRecord(t.site), siteRecord(other, { id: 'site-2', label: 'Demo Shop' })]);
  await nextRound(FIRST_ROUND);
  const [text, ...rest] = await alertTexts();
  assert.deepEqual(rest, []);
  const address = new URL(t.site.url).host.replace(/\./g, '\\.');
  assert.match(text, new RegExp(`^Traffic on Demo Shop \\(${address}\\) yesterday: [\\d,]+ pageviews, [\\d.]+× a usual Tuesday\\.$`));
  const ratio = Number(text.match(/([\d.]+)×/)[1]);
  assert.ok(ratio >= 2, `ratio ${ratio}`);
  const [read] = seriesReads(t.site);
  assert.equal(read.query.date_to, '2026-12-01');
  assert.equal(read.headers.authorization, `Basic ${t.site.credentials}`);

  await nextRound(ROUND);
  await nextRound(ROUND);
  assert.equal(seriesReads(t.site).length, 1);
  assert.equal(await alertItems().count(), 1);
});

// A stand-in Notification API that records what the page asks and shows.
function fakeNotifications(page) {
  return page.addInitScript(() => {
    window.__asked = 0;
    window.__shown = [];
    class FakeNotification {
      static permission = 'default';
      static requestPermission() {
        window.__asked += 1;
        FakeNotification.permission = 'granted';
        return Promise.resolve('granted');
      }
      constructor(title, options) { window.__shown.push({ title, body: options.body }); }
      close() {}
    }
    window.Notification = FakeNotification;
  });
}

test('in a browser nothing is asked or shown until the user turns notifications on; then one per alert', async () => {
  await fakeNotifications(t.page);
  await open();
  await nextRound(FIRST_ROUND);
  other.setFault('*', { drop: true });
  await nextRound(ROUND);
  await nextRound(ROUND);
  assert.equal(await alertItems().count(), 1);
  assert.deepEqual(await t.page.evaluate(() => [window.__asked, window.__shown.length]), [0, 0]);

  await openPanel();
  await t.page.getByRole('switch', { name: 'Desktop notifications' }).check();
  await waitUntil(() => t.page.evaluate(() => window.__asked === 1), { message: 'permission asked' });
  other.clearFault('*');
  await nextRound(ROUND);
  assert.deepEqual(await t.page.evaluate(() => window.__shown), [{ title: 'Site answers again', body: 'Second answers again.' }]);
  assert.equal(JSON.parse((await readStorage(t.page)).vlt_alert_switches).notify, true);
});

// The shell tells the page of a click on its notification with this event on the document.
const clickNotification = (site) => t.page.evaluate((id) =>
  document.dispatchEvent(new CustomEvent('vlt-notification-open', { detail: { site: id } })), site);
const viewTitle = () => t.page.locator('#vlt-view-title').textContent();

test('a click on a notification opens that site\'s Overview from any view, as a click in All Sites does', async () => {
  await open();
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Top Pages');
  other.clearRequests();
  await clickNotification('site-2');
  await other.waitForRequest((r) => r.endpoint === 'overview');
  await readKpis(t.page);
  assert.equal(await viewTitle(), 'Overview');
  assert.equal(await t.page.locator('.vlt-nav-link.vlt-active').getAttribute('data-view'), 'overview');
  assert.equal((await readStorage(t.page)).vlt_active, 'site-2');

  // The active site's own notification from another view: its Overview again.
  await t.page.click('.vlt-nav-link[data-view="pages"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Top Pages');
  await clickNotification('site-2');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Overview');
  assert.equal((await readStorage(t.page)).vlt_active, 'site-2');
});

test('the panel by keyboard: focus moves in, Escape brings it back to the bell; marking read clears the count', async () => {
  const stored = [
    { key: 'site-1:traffic:2026-12-01', site: 'site-1', kind: 'traffic', text: 'Traffic on <b>x</b> yesterday: 1,240 pageviews, 3.1× a usual Tuesday.', at: Date.UTC(2026, 11, 2, 8), read: false },
    { key: 'site-1:down:1', site: 'site-1', kind: 'down', text: 'old', at: Date.UTC(2026, 11, 1, 8), read: true },
  ];
  await freezeClock(t.page, new Date('2026-12-02T09:00:00Z'));
  await openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site)], storage: { vlt_alerts: stored, vlt_alert_switches: '{damaged' } });
  await readKpis(t.page);
  assert.equal(await t.page.getAttribute('#vlt-alerts-btn', 'aria-label'), 'Alerts: 1 unread');
  await t.page.focus('#vlt-alerts-btn');
  await t.page.keyboard.press('Enter');
  await t.page.locator('#vlt-alerts-panel:not([hidden])').waitFor();
  assert.equal(await t.page.evaluate(() => document.getElementById('vlt-alerts-panel').contains(document.activeElement)), true);
  assert.deepEqual(await alertItems().locator('.vlt-alert-text').allTextContents(), [stored[0].text, 'old'], 'newest first, markup shown as text');
  assert.equal(await t.page.locator('#vlt-alerts-panel b').count(), 0);
  for (const name of ['Site down', 'Traffic changes']) assert.equal(await t.page.getByRole('switch', { name }).isChecked(), true);
  await t.page.getByRole('button', { name: 'Mark all as read' }).click();
  assert.equal(await t.page.locator('#vlt-alerts-count').isHidden(), true);
  assert.equal(await t.page.getAttribute('#vlt-alerts-btn', 'aria-label'), 'Alerts');
  await t.page.keyboard.press('Escape');
  assert.equal(await t.page.locator('#vlt-alerts-panel').isHidden(), true);
  assert.equal(await t.page.evaluate(() => document.activeElement.id), 'vlt-alerts-btn');
});

test('with site-down alerts switched off a site that stops answering says nothing', async () => {
  await open();
  await openPanel();
  await t.page.getByRole('switch', { name: 'Site down' }).uncheck();
  await nextRound(FIRST_ROUND);
  other.setFault('*', { drop: true });
  await nextRound(ROUND);
  await nextRound(ROUND);
  await nextRound(ROUND);
  assert.deepEqual(await alertTexts(), []);
  assert.equal(JSON.parse((await readStorage(t.page)).vlt_alert_switches).down, false);
});
