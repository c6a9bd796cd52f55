// Worst main-thread block while the dashboard draws a site's oversized answer: `pages` and
// `referrers` answer N rows whatever limit is asked. Prints figures only; never fails on speed.
// Run: node scripts/measure-big-answer.mjs [--rows 100000] [--page-dir build/page]
import { resolve } from 'node:path';
import { launchBrowser, newPage } from '../dashboard/tests/e2e/helpers/browser.mjs';
import { servePage } from '../dashboard/tests/e2e/helpers/page-server.mjs';
import { openDashboard, siteRecord } from '../dashboard/tests/e2e/helpers/storage.mjs';
import { startDemoSite } from '../demo-site/index.mjs';

const args = process.argv.slice(2);
const arg = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const rows = Number(arg('--rows', '100000'));
const pageDir = arg('--page-dir', null);

const pages = Array.from({ length: rows }, (_, i) => ({ page: `/p/${i}`, views: rows - i, sessions: 1, avg_time: 1 }));
const referrers = Array.from({ length: rows }, (_, i) => ({ domain: `r${i}.example`, pageviews: rows - i, sessions: 1 }));

// Long tasks (over 50 ms) as Chromium reports them, gathered from the first script on.
const OBSERVE = `window.__vltLong = [];
  new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__vltLong.push(e.duration); })
    .observe({ type: 'longtask', buffered: true });`;

async function phase(page, name, act, done) {
  try {
    await measure(page, name, act, done);
  } catch (err) {
    console.log(`${name.padEnd(34)} not measured: ${String(err.message).split('\n')[0]}`);
  }
}

async function measure(page, name, act, done) {
  await page.evaluate(() => { if (window.__vltLong) window.__vltLong.length = 0; });
  const t0 = Date.now();
  await act();
  await page.waitForFunction(done, null, { timeout: 600000, polling: 100 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 300))));
  const long = await page.evaluate(() => window.__vltLong.slice());
  const worst = long.length ? Math.max(...long) : 0;
  const sum = long.reduce((a, b) => a + b, 0);
  console.log(`${name.padEnd(34)} worst block ${worst.toFixed(0).padStart(6)} ms   blocked in all ${sum.toFixed(0).padStart(6)} ms   wall ${Date.now() - t0} ms`);
}

const site = await startDemoSite({ seed: 5, today: '2026-12-01' });
site.setData('pages', () => ({ pages, total: rows }));
site.setData('referrers', () => ({ referrers, total: rows }));
const server = await servePage(pageDir ? { dir: resolve(pageDir) } : {});
const browser = await launchBrowser();
try {
  const { page } = await newPage(browser);
  await page.addInitScript(OBSERVE);
  console.log(`${rows} rows per list answer, page folder ${pageDir || 'build/page'}`);
  const tablesLoaded = () => ['vlt-ov-pages-body', 'vlt-ov-ref-body'].every((id) => {
    const body = document.getElementById(id);
    return body && !body.textContent.includes('Loading…');
  });
  await phase(page, 'Overview (top-5 tables)', () => openDashboard(page, server.url, { sites: [siteRecord(site)] }), tablesLoaded);
  await phase(page, 'Pages view (limit 100)', () => page.click('.vlt-nav-link[data-view="pages"]'),
    () => document.querySelectorAll('#vlt-view-pages tbody tr').length > 0);
  await phase(page, 'Referrers view (limit 100)', () => page.click('.vlt-nav-link[data-view="referrers"]'),
    () => document.querySelectorAll('#vlt-view-referrers tbody tr').length > 0);
} finally {
  await browser.close();
  await server.close();
  await site.close();
}
