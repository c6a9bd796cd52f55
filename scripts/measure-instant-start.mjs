#!/usr/bin/env node
// Launch -> the Overview's four figures in the DOM, for a returning user (the dashboard was opened
// once before, so its stored copies exist) whose site answers every request after a delay.
// Pages are measured interleaved, each run in a fresh browser context; prints the times and medians.
//   node scripts/measure-instant-start.mjs [--runs 9] [--latency 1000] [--page label=dir ...]
// Without --page it measures build/page. Build the page first (node scripts/build-page.mjs).
import { parseArgs } from 'node:util';
import { startDemoSite } from '../demo-site/index.mjs';
import { launchBrowser, newPage, servePage, openDashboard, siteRecord, PAGE_DIR } from '../dashboard/tests/e2e/helpers/index.mjs';

const { values } = parseArgs({
  options: {
    runs: { type: 'string', default: '9' },
    latency: { type: 'string', default: '1000' },
    page: { type: 'string', multiple: true, default: [`current=${PAGE_DIR}`] },
  },
});
const runs = Number.parseInt(values.runs, 10);
const latencyMs = Number.parseInt(values.latency, 10);
const pages = values.page.map((spec) => {
  const at = spec.indexOf('=');
  return { label: spec.slice(0, at), dir: spec.slice(at + 1), times: [] };
});

const site = await startDemoSite({ seed: 1 });
const browser = await launchBrowser();
for (const p of pages) p.server = await servePage({ dir: p.dir });
const figures = '#vlt-view-overview .vlt-kpi-grid';

async function once(p) {
  site.reset();
  // The account list knows the site, so the sync has nothing to ask.
  site.setUserSites([{ id: 'site-1', label: 'Demo Shop', siteUrl: site.url, appUrl: '' }]);
  const { context, page } = await newPage(browser);
  page.on('dialog', (d) => d.dismiss().catch(() => {}));
  try {
    // The earlier visit: its answers are what the next launch finds stored.
    await openDashboard(page, p.server.url, { sites: [siteRecord(site)] });
    await page.locator(figures).waitFor();
    await page.waitForLoadState('networkidle');
    site.setFault('*', { latencyMs });
    const start = Date.now();
    await page.goto(`${p.server.url}/index.html`);
    await page.locator(figures).waitFor();
    p.times.push(Date.now() - start);
  } finally {
    await context.close();
  }
}

try {
  for (let i = 0; i < runs; i++) for (const p of pages) await once(p);
} finally {
  await browser.close();
  for (const p of pages) await p.server.close();
  await site.close();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
console.log(`launch -> Overview figures in the DOM, site answering after ${latencyMs} ms, ${runs} runs each (ms)`);
for (const p of pages) console.log(`${p.label.padEnd(10)} median ${String(median(p.times)).padStart(5)}   runs ${p.times.join(' ')}`);
if (pages.length === 2) {
  const ratios = pages[0].times.map((x, i) => pages[1].times[i] / x);
  console.log(`paired ratio ${pages[1].label}/${pages[0].label}: median ${median(ratios).toFixed(2)}`);
}
