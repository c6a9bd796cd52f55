#!/usr/bin/env node
// Prints how long the dashboard takes from navigation to the Overview's KPI cards, against the stand-in
// site on loopback (page served from build/page). Build the page first.
//   node demo-site/measure-overview.mjs [runs=7]
import { startDemoSite } from './index.mjs';
import { launchBrowser, newPage, servePage, openDashboard, siteRecord } from '../dashboard/tests/e2e/helpers/index.mjs';

const runs = Number.parseInt(process.argv[2] ?? '7', 10);
const site = await startDemoSite({ seed: 1, today: '2026-12-01' });
const pages = await servePage();
const browser = await launchBrowser();
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    site.reset();
    const { context, page } = await newPage(browser);
    // Seeding navigates first; the timed navigation is the dashboard's own.
    await openDashboard(page, pages.url, { sites: [siteRecord(site)], path: '/manifest.json' });
    const start = Date.now();
    await page.goto(`${pages.url}/index.html`);
    await page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
    times.push(Date.now() - start);
    await context.close();
  }
} finally {
  await browser.close();
  await pages.close();
  await site.close();
}
const sorted = [...times].sort((a, b) => a - b);
console.log(`navigation to Overview KPIs, ${runs} runs (ms): ${times.join(' ')}`);
console.log(`median ${sorted[Math.floor(sorted.length / 2)]} ms, min ${sorted[0]} ms, max ${sorted.at(-1)} ms`);
