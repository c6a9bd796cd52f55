// The page in the user's language: a German browser's first screen is German, a returning user's
// needs no catalog read; the Language menu switches at once, by keyboard too, without a reload or a
// read of the site; a German user's report, alerts and AI chat are German; English stays English.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openSite, openDashboard, siteRecord, startDemoSite, readKpis, readStorage, freezeClock, waitUntil,
  countNavigations, providerRecord, openChat, answerText, fakeKeyring,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 36, today: '2026-12-01', synced: true, context: { locale: 'de-DE', timezoneId: 'UTC' } });
let other;
before(async () => { other = await startDemoSite({ seed: 37, today: '2026-12-01' }); });
after(async () => { await other?.close(); });
beforeEach(() => other.reset());

const text = (sel) => t.page.locator(sel).first().textContent();
const catalogReads = (page) => {
  const seen = [];
  page.on('request', (r) => { if (r.url().includes('/i18n/')) seen.push(new URL(r.url()).pathname); });
  return seen;
};
const navTexts = () => t.page.$$eval('.vlt-nav-link', (els) => els.slice(0, 4).map((e) => e.textContent));

test('a German browser opens in German, figures in German formats; the next start reads no catalog', async () => {
  const reads = catalogReads(t.page);
  await openSite(t);
  const kpis = await readKpis(t.page);
  assert.deepEqual(Object.keys(kpis), ['Seitenaufrufe', 'Sitzungen', 'Ø Zeit', 'Absprungrate']);
  assert.match(kpis.Seitenaufrufe, /^\d+,\d\u00a0Tsd\.$/);
  assert.match(kpis.Absprungrate, /^\d+,\d\u00a0%$/);
  assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'de');
  assert.equal(await text('#vlt-view-title'), 'Übersicht');
  assert.deepEqual(await navTexts(), ['Alle Websites', 'Übersicht', 'Seiten', 'Zielgruppe']);
  assert.deepEqual(reads, ['/i18n/de.json']);

  // The copy kept in storage draws the first screen of the next start.
  reads.length = 0;
  await t.page.reload();
  await t.page.locator('#vlt-app:not([hidden])').waitFor();
  assert.equal(await text('#vlt-view-title'), 'Übersicht', 'German from the first screen on');
  await readKpis(t.page);
  assert.deepEqual(reads, [], 'no catalog read');
});

test('a kept catalog with one wrong entry is dropped: the page starts in English, then is German once the catalog is read again', async () => {
  await openSite(t);
  await readKpis(t.page);
  const kept = JSON.parse((await readStorage(t.page)).vlt_messages);
  const id = Object.keys(kept.messages).find((key) => kept.messages[key] === 'Übersicht');
  for (const wrong of [5, null, ['Übersicht'], '<img class="vlt-planted" src="x">']) {
    await t.page.evaluate(([copy]) => localStorage.setItem('vlt_messages', JSON.stringify(copy)),
      [{ ...kept, messages: { ...kept.messages, [id]: wrong } }]);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await t.page.route('**/i18n/de.json', async (route) => { await held; await route.continue(); });
    await t.page.reload();
    await t.page.locator('#vlt-app:not([hidden])').waitFor();
    assert.equal(await text('#vlt-view-title'), 'Overview', `${JSON.stringify(wrong)}: English while the catalog is read`);
    assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'en');
    assert.equal(await t.page.locator('.vlt-planted').count(), 0);
    release();
    await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Übersicht');
    assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'de');
    assert.deepEqual(JSON.parse((await readStorage(t.page)).vlt_messages), kept, 'the good catalog kept again');
    await t.page.unroute('**/i18n/de.json');
  }
});

test('the Language menu by keyboard: named, each language in itself; a choice switches at once, kept, without a reload or a site read', async () => {
  await openSite(t, { vlt_language: 'en' });
  const english = await readKpis(t.page);
  assert.deepEqual(Object.keys(english), ['Pageviews', 'Sessions', 'Avg. Time', 'Bounce Rate']);
  const navigations = countNavigations(t.page);
  t.site.clearRequests();

  assert.equal(await t.page.getAttribute('#vlt-lang-btn', 'aria-label'), 'Language');
  await t.page.focus('#vlt-lang-btn');
  await t.page.keyboard.press('Enter');
  await t.page.locator('#vlt-lang-menu:not([hidden])').waitFor();
  const items = await t.page.$$eval('#vlt-lang-menu [data-lang]', (els) => els.map((e) => [e.dataset.lang, e.lang, e.textContent, e.getAttribute('role'), e.getAttribute('aria-checked')]));
  assert.deepEqual(items, [
    ['en', 'en', 'English', 'menuitemradio', 'true'], ['de', 'de', 'Deutsch', 'menuitemradio', 'false'],
    ['es', 'es', 'Español', 'menuitemradio', 'false'], ['fr', 'fr', 'Français', 'menuitemradio', 'false'],
    ['ja', 'ja', '日本語', 'menuitemradio', 'false'],
  ]);
  assert.equal(await t.page.evaluate(() => document.activeElement.dataset.lang), 'en', 'focus on the current language');
  await t.page.keyboard.press('ArrowDown');
  await t.page.keyboard.press('Enter');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Übersicht');
  const german = await readKpis(t.page);
  assert.deepEqual(Object.keys(german), ['Seitenaufrufe', 'Sitzungen', 'Ø Zeit', 'Absprungrate']);
  assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'de');
  assert.equal(await t.page.getAttribute('#vlt-lang-btn', 'aria-label'), 'Sprache');
  assert.equal(await t.page.evaluate(() => document.activeElement.id), 'vlt-lang-btn', 'focus back on the button');
  assert.equal((await readStorage(t.page)).vlt_language, 'de');

  await t.page.click('#vlt-lang-btn');
  await t.page.click('#vlt-lang-menu [data-lang="ja"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === '概要');
  assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'ja');
  assert.equal(await t.page.locator('#vlt-period-select option[value="7d"]').textContent(), '過去7日間');

  await t.page.click('#vlt-lang-btn');
  await t.page.click('#vlt-lang-menu [data-lang="en"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Overview');
  assert.deepEqual(await readKpis(t.page), english, 'English exactly as before');
  assert.deepEqual(await navTexts(), ['All Sites', 'Overview', 'Pages', 'Audience']);
  assert.deepEqual(t.site.requests.map((r) => r.path), [], 'no read of the site');
  assert.deepEqual(navigations, [], 'no reload');
});

test('in the desktop program a chosen language is told to it for its own texts, from then on at every start (a stand-in shell that keeps no language of its own); one never chosen is not', async () => {
  const shell = await fakeKeyring(t.context);
  const told = () => shell.others.filter(([command]) => command === 'set_program_language').map(([, args]) => args);
  await openSite(t);
  await readKpis(t.page);
  assert.deepEqual(told(), [], 'the German of the system is the program\'s own already');

  await t.page.click('#vlt-lang-btn');
  await t.page.click('#vlt-lang-menu [data-lang="fr"]');
  await t.page.waitForFunction(() => document.getElementById('vlt-view-title').textContent === 'Vue d’ensemble');
  await waitUntil(() => told().length === 1, { message: 'the choice was told' });
  assert.deepEqual(told(), [{ language: 'fr' }]);

  await t.page.reload();
  await readKpis(t.page);
  await waitUntil(() => told().length === 2, { message: 'the kept choice was told again' });
  assert.deepEqual(told()[1], { language: 'fr' });
});

test('switching redraws the view on screen from the answers in memory: a list, All Sites and the chat', async () => {
  await openChat(t, providerRecord(t.site), { vlt_language: 'en' });
  await t.page.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  for (const view of ['pages', 'portfolio', 'ai-chat']) {
    await t.page.click(`.vlt-nav-link[data-view="${view}"]`);
    await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
    await t.page.locator(`#vlt-view-${view} :is(table, .vlt-ai-pill)`).first().waitFor();
    t.site.clearRequests();
    const lang = view === 'portfolio' ? 'fr' : view === 'pages' ? 'de' : 'es';
    await t.page.click('#vlt-lang-btn');
    await t.page.click(`#vlt-lang-menu [data-lang="${lang}"]`);
    await t.page.waitForFunction((l) => document.documentElement.lang === l, lang);
    const title = { pages: 'Top-Seiten', portfolio: 'Tous les sites', 'ai-chat': 'Asistente de IA' }[view];
    assert.equal(await text('#vlt-view-title'), title);
    const words = { pages: 'Filtern', portfolio: 'Évolution par rapport à la période précédente', 'ai-chat': 'Resumen de datos' }[view];
    await t.page.locator(`#vlt-view-${view}`).getByText(words).first().waitFor();
    assert.deepEqual(t.site.requests.map((r) => r.endpoint), [], `${view}: no read of the site`);
  }
});

test('a German user\'s report is German: its head, figures, sections and period', async () => {
  await t.page.addInitScript(() => { window.__printed = 0; window.print = () => { window.__printed += 1; }; });
  await openSite(t, { vlt_period: '7d' });
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  assert.equal(await text('#vlt-report-btn'), 'Bericht speichern');
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const report = await t.page.evaluate(() => {
    const el = document.getElementById('vlt-report');
    return {
      meta: [...el.querySelectorAll('.vlt-report-meta dt')].map((d) => d.textContent),
      period: el.querySelector('.vlt-report-meta dd').textContent,
      figures: [...el.querySelectorAll('.vlt-report-figure-label')].map((d) => d.textContent),
      values: [...el.querySelectorAll('.vlt-report-figure-value')].map((d) => d.textContent),
      sections: [...el.querySelectorAll('h2')].map((h) => h.textContent),
      note: el.querySelector('.vlt-report-delta-note')?.textContent,
      name: el.getAttribute('aria-label'),
    };
  });
  assert.deepEqual(report.meta, ['Zeitraum', 'Erstellt', 'Verglichen mit']);
  // German days, never the plugin's YYYY-MM-DD.
  assert.match(report.period, /^Letzte 7 Tage \(\d{1,2}\. [A-ZÄÖÜ][a-zäöü]+\.? \d{4} bis \d{1,2}\. [A-ZÄÖÜ][a-zäöü]+\.? \d{4}\)$/);
  assert.deepEqual(report.figures, ['Seitenaufrufe', 'Sitzungen', 'Ø Zeit', 'Absprungrate']);
  assert.match(report.values[3], /^\d+,\d\u00a0%$/);
  assert.deepEqual(report.sections, ['Seitenaufrufe pro Tag', 'Top-Seiten', 'Top-Verweise', 'Top-Kampagnen', 'Geräte', 'Browser', 'Zeitzonen', 'Notizen']);
  assert.equal(report.note, ' ggü. vorherigem Zeitraum');
  assert.equal(report.name, 'Bericht');
});

test('a German user\'s alerts are German: the panel, the alert and its notification', async () => {
  await t.page.addInitScript(() => {
    window.__shown = [];
    window.Notification = class {
      static permission = 'granted';
      static requestPermission() { return Promise.resolve('granted'); }
      constructor(title, options) { window.__shown.push({ title, body: options.body }); }
      close() {}
    };
  });
  await freezeClock(t.page, new Date('2026-12-02T09:00:00Z'));
  await openDashboard(t.page, t.pageUrl, {
    sites: [siteRecord(t.site), siteRecord(other, { id: 'site-2', label: 'Zweite' })],
    storage: { vlt_alert_switches: { down: true, traffic: false, notify: true } },
  });
  await readKpis(t.page);
  const checked = () => t.page.locator('#vlt-alerts-checked').textContent();
  const round = async (ms) => {
    const was = await checked();
    await t.page.clock.runFor(ms);
    await waitUntil(async () => (await checked()) !== was, { message: 'the round ended' });
  };
  await round(60 * 1000);
  assert.equal(await checked(), 'Zuletzt geprüft um 09:01.');
  other.setFault('*', { drop: true });
  await round(10 * 60 * 1000);
  await round(10 * 60 * 1000);
  await t.page.click('#vlt-alerts-btn');
  assert.equal(await text('#vlt-alerts-title'), 'Warnungen');
  assert.deepEqual(await t.page.locator('#vlt-alerts-panel .vlt-alert-text').allTextContents(), ['Zweite antwortet nicht (seit 09:11).']);
  assert.match(await t.page.getAttribute('#vlt-alerts-btn', 'aria-label'), /^Warnungen: 1 ungelesen$/);
  assert.deepEqual(await t.page.evaluate(() => window.__shown),
    [{ title: 'Website antwortet nicht', body: 'Zweite antwortet nicht (seit 09:11).' }]);
});

test('a German user\'s chat: German chips ask German questions, the model is asked to answer in German, the voice is German', async () => {
  await openChat(t, providerRecord(t.site, { voiceOutput: true }));
  const chips = await t.page.$$eval('.vlt-ai-chip', (els) => els.map((e) => [e.textContent, e.dataset.q]));
  assert.deepEqual(chips[0], ['Traffic-Überblick', 'Wie sieht mein Traffic im Überblick aus?']);
  await t.page.click('.vlt-ai-chip');
  await answerText(t.page, 2);
  const [request] = t.site.model.requestsTo('chat/completions');
  const [system, user] = request.body.messages;
  assert.equal(user.content, 'Wie sieht mein Traffic im Überblick aus?');
  assert.match(system.content, /include it\.\n\nAlways answer in German \(Deutsch\)\.\n\nData:\n\{/);
  assert.equal(await text('#vlt-ai-msg-count'), '2 Nachrichten');

  await t.page.click('.vlt-nav-link[data-view="ai-settings"]');
  assert.equal(await t.page.locator('#vlt-ai-voice-lang').inputValue(), 'de-DE', 'a voice never chosen is the page\'s language');
});

test('English stays as it was: no catalog is read and the page says "en"', async () => {
  const reads = catalogReads(t.page);
  await openSite(t, { vlt_language: 'en' });
  await readKpis(t.page);
  assert.equal(await t.page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal(await text('#vlt-view-title'), 'Overview');
  assert.deepEqual(reads, []);
});
