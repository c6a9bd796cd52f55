#!/usr/bin/env node
// Prints the time from Send in AI Chat to the answer drawn (its chart included), against the stand-in
// site and its stand-in model service on loopback. Build the page first.
//   node scripts/measure-ai-answer.mjs [runs=9]
import {
  startDemoSite, launchBrowser, newPage, servePage, openDashboard, siteRecord,
} from '../dashboard/tests/e2e/helpers/index.mjs';

const runs = Number.parseInt(process.argv[2] ?? '9', 10);
const site = await startDemoSite({ seed: 1, today: '2026-12-01' });
const pages = await servePage();
const browser = await launchBrowser();
const times = [];
try {
  const { context, page } = await newPage(browser);
  const provider = { endpoint: site.model.endpoint, apiKey: '', model: 'veltrano-demo' };
  await openDashboard(page, pages.url, { sites: [siteRecord(site)], storage: { vlt_ai_provider: provider } });
  await page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  await page.click('.vlt-nav-link[data-view="ai-chat"]');
  await page.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  for (let i = 0; i < runs; i++) {
    await page.fill('#vlt-ai-input', 'Show me a chart of daily pageviews');
    // Timed inside the page: from the click to the frame after the chart exists.
    const ms = await page.evaluate(async (n) => {
      const start = performance.now();
      document.getElementById('vlt-ai-send').click();
      const drawn = () => {
        const rows = document.querySelectorAll('#vlt-ai-messages .vlt-ai-msg-ai');
        const canvas = rows.length > n ? rows[n].querySelector('canvas') : null;
        return canvas && window.Chart.getChart(canvas);
      };
      while (!drawn()) await new Promise((r) => requestAnimationFrame(r));
      return performance.now() - start;
    }, i + 1);
    times.push(Math.round(ms));
  }
  await context.close();
} finally {
  await browser.close();
  await pages.close();
  await site.close();
}
const sorted = [...times].sort((a, b) => a - b);
console.log(`Send to answer drawn with its chart, ${runs} runs (ms): ${times.join(' ')}`);
console.log(`median ${sorted[Math.floor(sorted.length / 2)]} ms, min ${sorted[0]} ms, max ${sorted.at(-1)} ms`);
