// "Save report" on the Overview: the report of the stand-in site in #vlt-report, printed alone on A4.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { useDashboard, openSite } from './helpers/index.mjs';

const t = useDashboard({ seed: 31, today: '2026-12-01' });

const day = (d, views) => ({ day: d, views });
// Every figure differs, so a swapped field shows.
const CURRENT = { pageviews: 15320, sessions: 4210, avg_time: 125, bounce_rate: 41.7,
  daily: [day('2026-11-28', 3000), day('2026-11-29', 4000), day('2026-11-30', 3320), day('2026-12-01', 5000)] };
const PREVIOUS = { pageviews: 12000, sessions: 5000, avg_time: 100, bounce_rate: 50, daily: [day('2026-11-24', 2500)] };
const PAGES = Array.from({ length: 12 }, (_, i) => ({ page: `/page-${i + 1}<i>`, views: 900 - i }));

function answerSite() {
  t.site.setRoute('overview', (req, res, { query }) => (query.get('date_from') ? PREVIOUS : CURRENT));
  t.site.setData('pages', PAGES);
  t.site.setData('pages', ({ query }) => ({ pages: PAGES.slice(0, Number(query.get('limit'))) }));
  t.site.setData('referrers', { referrers: [{ domain: 'search.example', pageviews: 700 }, { domain: '', pageviews: 300 }] });
  t.site.setData('campaigns', { campaigns: [{ campaign: 'winter-sale', source: 'mail', medium: 'email', sessions: 77 }] });
  t.site.setData('audience', {
    by_viewport: [{ label: 'desktop', count: 60 }, { label: 'mobile', count: 30 }],
    by_browser: ['Firefox', 'Chrome', 'Safari', 'Edge', 'Opera', 'Vivaldi'].map((label, i) => ({ label, count: 60 - i })),
    by_timezone: [{ label: 'Europe/Berlin', count: 40 }],
  });
}

// Opens the Overview with the print dialog stubbed; -> the number of print calls so far.
// `own`: the stand-in site's own figures instead of the small ones above.
async function openWithPrintStub(storage = {}, { own = false } = {}) {
  await t.page.addInitScript(() => { window.__printed = 0; window.print = () => { window.__printed += 1; }; });
  if (!own) answerSite();
  await openSite(t, { vlt_period: '7d', ...storage });
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
}

const sectionRows = (title) => t.page.evaluate((want) => {
  const section = [...document.querySelectorAll('#vlt-report .vlt-report-table')].find((s) => s.querySelector('h2').textContent === want);
  return section ? [...section.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((td) => td.textContent)) : null;
}, title);

const sectionHead = (title) => t.page.evaluate((want) => {
  const section = [...document.querySelectorAll('#vlt-report .vlt-report-table')].find((s) => s.querySelector('h2').textContent === want);
  return section ? [...section.querySelectorAll('thead th')].map((th) => th.textContent) : null;
}, title);

test('the report names the referrers\' figure Pageviews, as the plugin does', async () => {
  await openWithPrintStub();
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const head = await sectionHead('Top Referrers');
  assert.equal(head.at(-1), 'Pageviews');
  assert.ok(!head.includes('Visits'), head.join(', '));
});

test('Save report builds every section from the site\'s figures and opens the print dialog', async () => {
  await openWithPrintStub({ vlt_notes: [{ id: 'n1', siteId: 'site-1', date: '2026-11-29', text: 'Launch <script>' }] });
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const report = t.page.locator('#vlt-report');
  assert.equal(await report.locator('h1').textContent(), 'Demo Shop');
  assert.equal(await report.locator('.vlt-report-address').textContent(), t.site.url);
  const meta = await report.locator('.vlt-report-meta dd').allTextContents();
  assert.equal(meta[0], 'Last 7 days (Nov 28, 2026 to Dec 1, 2026)');
  assert.match(meta[1], /^[A-Z][a-z]{2} \d{1,2}, \d{4}, \d{1,2}:\d\d\s[AP]M$/, 'made as a person reads a time');
  const figures = await report.locator('.vlt-report-figure').evaluateAll((els) => els.map((el) => [
    el.querySelector('.vlt-report-figure-label').textContent, el.querySelector('.vlt-report-figure-value').textContent,
    el.querySelector('.vlt-report-delta').firstChild.textContent]));
  assert.deepEqual(figures, [
    ['Pageviews', '15.3K', '▲ 27.7 %'], ['Sessions', '4.2K', '▼ 15.8 %'], ['Avg. Time', '2m 5s', '▲ 25.0 %'], ['Bounce Rate', '41.7%', '▼ 8.3 pt'],
  ]);
  assert.match(await report.locator('img.vlt-report-chart').getAttribute('src'), /^data:image\/png;base64,/);
  const pages = await sectionRows('Top Pages');
  assert.equal(pages.length, 10, 'the top ten');
  assert.deepEqual(pages[0], ['1', '/page-1<i>', '900']);
  assert.deepEqual(await sectionRows('Top Referrers'), [['1', 'search.example', '700'], ['2', '(direct)', '300']]);
  assert.deepEqual(await sectionRows('Top Campaigns'), [['1', 'winter-sale', '77']]);
  assert.deepEqual(await sectionRows('Devices'), [['1', 'desktop', '60'], ['2', 'mobile', '30']]);
  assert.deepEqual((await sectionRows('Browsers')).map((r) => r[1]), ['Firefox', 'Chrome', 'Safari', 'Edge', 'Opera']);
  assert.deepEqual(await sectionRows('Time Zones'), [['1', 'Europe/Berlin', '40']]);
  assert.deepEqual(await report.locator('.vlt-report-notes li').allTextContents(), ['Nov 29, 2026 Launch <script>']);
  assert.equal(await report.locator('script').count(), 0, 'note text stays text');
  const asked = t.site.requestsTo('pages').map((r) => r.query.limit);
  assert.ok(asked.includes('10'), 'the top ten are asked for');
});

test('in print only the report shows, and it fits on A4 pages', async () => {
  await openWithPrintStub();
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  await t.page.emulateMedia({ media: 'print' });
  const shown = await t.page.evaluate(() => [...document.body.children]
    .filter((el) => getComputedStyle(el).display !== 'none').map((el) => el.id));
  assert.deepEqual(shown, ['vlt-report']);
  const box = await t.page.locator('#vlt-report').boundingBox();
  assert.ok(box.width > 400 && box.height > 400, `the report has its size (${box.width}×${box.height})`);
  const pdf = await t.page.pdf({ preferCSSPageSize: true, printBackground: true });
  const pages = pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g).length;
  assert.ok(pages >= 1 && pages <= 3, `one to three pages, not ${pages}`);
  const size = /\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/.exec(pdf.toString('latin1'));
  assert.deepEqual([Math.round(size[1]), Math.round(size[2])], [595, 842], 'A4 in points');
  await t.page.emulateMedia({ media: 'screen' });
  assert.equal(await t.page.locator('#vlt-report').isVisible(), false, 'hidden on screen');
});

// The text of each page of a PDF as poppler reads it, in a folder of the test's own.
async function pdfPageTexts(pdf) {
  const dir = await mkdtemp(join(tmpdir(), 'vlt-report-'));
  try {
    const file = join(dir, 'report.pdf');
    await writeFile(file, pdf);
    const count = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]);
    return Array.from({ length: count }, (_, i) => execFileSync('pdftotext',
      ['-layout', '-f', String(i + 1), '-l', String(i + 1), file, '-'], { encoding: 'utf8' }));
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Spaces dropped (letter spacing scatters them into headings) and ligatures written out.
const plain = (text) => text.normalize('NFKC').replace(/ /g, '');

test('in print a table\'s heading and column names stay on the page of its rows', async () => {
  // The site's own 30 days fill page 1 down to the last pair of tables (Browsers, Time Zones).
  await openWithPrintStub({ vlt_period: '30d' }, { own: true });
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => window.__printed === 1);
  const tables = await t.page.locator('#vlt-report .vlt-report-table').evaluateAll((sections) => sections.map((s) => ({
    heading: s.querySelector('h2').textContent.toUpperCase(),
    heads: [...s.querySelectorAll('thead th')].map((th) => th.textContent.toUpperCase()).join(''),
    names: [...s.querySelectorAll('tbody .vlt-report-name')].map((td) => td.textContent).filter(Boolean),
  })));
  assert.deepEqual(tables.map((tb) => tb.heading), ['TOP PAGES', 'TOP REFERRERS', 'TOP CAMPAIGNS', 'DEVICES', 'BROWSERS', 'TIME ZONES']);
  await t.page.emulateMedia({ media: 'print' });
  const pages = await pdfPageTexts(await t.page.pdf({ preferCSSPageSize: true, printBackground: true }));
  assert.ok(pages.length >= 2, 'the report goes on to a second page');
  for (const table of tables) {
    const on = pages.map((text, i) => (plain(text).includes(plain(table.heading)) ? i : -1)).filter((i) => i >= 0);
    assert.equal(on.length, 1, `${table.heading} on one page`);
    const text = pages[on[0]];
    const lines = text.split('\n').map(plain);
    assert.ok(lines.some((line) => line.includes(plain(table.heads))), `${table.heading}: column names whole and together\n${text}`);
    // A long name is cut with an ellipsis in print; its start is enough.
    for (const name of table.names) {
      assert.ok(plain(text).includes(plain(name.slice(0, 12))), `${table.heading} is on page ${on[0] + 1}, its row ${name} is not\n${text}`);
    }
  }
});

test('in the desktop program the report goes to the PDF command, and the page says where it went or why not', async () => {
  await t.page.addInitScript(() => {
    window.__calls = [];
    window.__answer = { path: '/home/u/Downloads/vlt-report-x.pdf' };
    window.vltDesktop = {
      invoke: async (command, args) => {
        if (command !== 'save_report_pdf') throw Object.assign(new Error('No keyring is available.'), { code: 'no_keyring' });
        window.__calls.push([command, args]);
        if (typeof window.__answer === 'string') throw new Error(window.__answer);
        return window.__answer;
      },
    };
  });
  await openWithPrintStub();
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => document.getElementById('vlt-report-status').textContent.startsWith('Report saved'));
  assert.equal(await t.page.textContent('#vlt-report-status'), 'Report saved to /home/u/Downloads/vlt-report-x.pdf.');
  // Named after the site's label ("Demo Shop"), not its host, which two sites may share.
  assert.deepEqual(await t.page.evaluate(() => window.__calls), [['save_report_pdf', { name: 'vlt-report-Demo-Shop-7d.pdf' }]]);
  assert.equal(await t.page.evaluate(() => window.__printed), 0, 'no print dialog');

  // The shell gives its reason; the page says in its own language that the report was not saved.
  await t.page.evaluate(() => { window.__answer = 'No space left on device.'; });
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => document.getElementById('vlt-report-status').textContent.startsWith('The report'));
  assert.equal(await t.page.textContent('#vlt-report-status'), 'The report could not be saved: No space left on device.');
  assert.equal(await t.page.isEnabled('#vlt-report-btn'), true);

  // A shell that still puts its English "Failed to save the report:" first: the page's sentence stands for it.
  await t.page.evaluate(() => { window.__answer = 'Failed to save the report: printing took too long.'; });
  await t.page.click('#vlt-report-btn');
  await t.page.waitForFunction(() => document.getElementById('vlt-report-status').textContent.includes('too long'));
  assert.equal(await t.page.textContent('#vlt-report-status'), 'The report could not be saved: printing took too long.');
});
