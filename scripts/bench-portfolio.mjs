// Measures All Sites with 50 stand-in sites on loopback, in Chromium: from the click on the sidebar
// entry to every row drawn from stored answers, and to every row filled by its site (figures and
// change); and the longest main-thread block in that time (Long Tasks: only blocks of 50 ms or more
// are reported by the browser). A trace of the same time gives each main-thread task's CPU time
// too, which a machine busy with other work does not inflate the way it inflates the wall-clock
// figures. Prints figures only; it never fails on speed.
//   node scripts/bench-portfolio.mjs [--sites 50] [--runs 3]
// The sites answer fixed figures (set per site), so the stand-in's own data generation is not timed.
import { parseArgs } from 'node:util';
import { startDemoSite } from '../demo-site/index.mjs';
import { launchBrowser, newPage } from '../dashboard/tests/e2e/helpers/browser.mjs';
import { servePage } from '../dashboard/tests/e2e/helpers/page-server.mjs';
import { openDashboard, siteRecord } from '../dashboard/tests/e2e/helpers/storage.mjs';

const { values } = parseArgs({ options: { sites: { type: 'string', default: '50' }, runs: { type: 'string', default: '3' } } });
const COUNT = Number.parseInt(values.sites, 10);
const RUNS = Number.parseInt(values.runs, 10);

function lcg(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

// 30 days ending 2026-12-01, and the 30 before them for the comparison.
function overview(seed, previous) {
  const r = lcg(seed * 2 + (previous ? 1 : 0));
  const first = Date.UTC(2026, 10, 2) - (previous ? 30 * 86400000 : 0);
  const daily = Array.from({ length: 30 }, (_, i) => ({
    day: new Date(first + i * 86400000).toISOString().slice(0, 10), views: 100 + Math.floor(r() * 900),
  }));
  const pageviews = daily.reduce((s, d) => s + d.views, 0);
  return { pageviews, sessions: Math.floor(pageviews * 0.4), avg_time: 60 + Math.floor(r() * 120), bounce_rate: 30 + r() * 30, daily };
}

// Installed before the page runs: long tasks from the start, kept with their start times.
function watchLongTasks() {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, duration: e.duration });
  }).observe({ type: 'longtask', buffered: true });
}

// In the page, before the click: marks the click, the first moment all rows show figures, and the
// first moment all rows are live with their change.
function armMarks(count) {
  const marks = { click: null, stored: null, filled: null };
  window.__marks = marks;
  const view = document.getElementById('vlt-view-portfolio');
  const check = () => {
    const rows = view.querySelectorAll('.vlt-portfolio-site');
    if (rows.length !== count) return;
    const now = performance.now();
    const all = (pick) => [...rows].every(pick);
    if (marks.stored === null && all((r) => r.querySelector('.vlt-portfolio-figure').textContent !== '—')) marks.stored = now;
    if (marks.filled === null && all((r) => r.querySelector('.vlt-portfolio-status').dataset.state === 'live' &&
        r.querySelectorAll('.vlt-portfolio-delta').length === 4)) marks.filled = now;
  };
  new MutationObserver(check).observe(view, { subtree: true, childList: true, characterData: true, attributes: true });
  document.querySelector('[data-view="portfolio"]').addEventListener('click', () => { marks.click = performance.now(); }, { capture: true });
}

// The renderer main thread's tasks in a trace: the longest by wall clock, and by CPU time.
function longestTasks(traceBuffer) {
  const events = JSON.parse(traceBuffer.toString()).traceEvents;
  const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && mains.has(`${e.pid}:${e.tid}`));
  const most = (f) => tasks.reduce((a, t) => Math.max(a, (t[f] || 0) / 1000), 0);
  const cpu = tasks.reduce((a, t) => a + (t.tdur || 0) / 1000, 0);
  return { wall: most('dur'), cpu: most('tdur'), cpuTotal: cpu };
}

async function measure(page, browser) {
  await page.evaluate(armMarks, COUNT);
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await page.click('[data-view="portfolio"]');
  await page.waitForFunction(() => window.__marks.filled !== null, null, { timeout: 120000, polling: 100 });
  const trace = longestTasks(await browser.stopTracing());
  const marks = await page.evaluate(() => {
    const m = window.__marks;
    const inWindow = window.__longTasks.filter((t) => t.start + t.duration >= m.click && t.start <= m.filled);
    return {
      stored: m.stored === null ? null : m.stored - m.click,
      filled: m.filled - m.click,
      longest: inWindow.reduce((a, t) => Math.max(a, t.duration), 0),
      longTasks: inWindow.length,
    };
  });
  return { ...marks, traceWall: trace.wall, traceCpu: trace.cpu, cpuTotal: trace.cpuTotal };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (v) => (v === null ? 'n/a' : `${v.toFixed(0)} ms`);

const sites = [];
for (let i = 0; i < COUNT; i++) {
  const site = await startDemoSite({ seed: i + 1, today: '2026-12-01', label: `Site ${i + 1}`, shop: false });
  site.setData('overview', ({ query }) => overview(i + 1, query.get('period') === 'custom'));
  sites.push(site);
}
const server = await servePage();
const browser = await launchBrowser();
const records = sites.map((s, i) => siteRecord(s, { id: `s${i + 1}`, label: `Site ${i + 1}` }));
const results = { cold: [], warm: [] };
try {
  for (let run = 0; run < RUNS; run++) {
    const { context, page } = await newPage(browser);
    await page.addInitScript(watchLongTasks);
    await openDashboard(page, server.url, { sites: records });
    await page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
    results.cold.push(await measure(page, browser)); // nothing stored yet: every row waits for its site
    await page.reload();
    await page.locator('#vlt-view-overview .vlt-kpi-grid').waitFor();
    results.warm.push(await measure(page, browser)); // the first visit's answers are stored
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
  await Promise.all(sites.map((s) => s.close()));
}

const load = (await import('node:os')).loadavg()[0];
console.log(`All Sites, ${COUNT} stand-in sites on loopback, Compare on, ${RUNS} runs (median; worst in brackets); load average ${load.toFixed(1)}`);
for (const [name, list] of Object.entries(results)) {
  const pick = (f) => list.map((r) => r[f]);
  const stored = pick('stored').filter((v) => v !== null);
  console.log(`  ${name === 'cold' ? 'first visit (nothing stored)' : 'later visit (stored answers)'}:`);
  if (name === 'warm') console.log(`    every row drawn from storage: ${ms(median(stored))} (${ms(Math.max(...stored))})`);
  console.log(`    every row filled by its site: ${ms(median(pick('filled')))} (${ms(Math.max(...pick('filled')))})`);
  const longest = Math.max(...pick('longest'));
  console.log(`    longest main-thread block:    ${longest ? ms(longest) : 'none of 50 ms or more'}; long tasks per run: ${pick('longTasks').join(', ')}`);
  console.log(`    longest task in the trace:    ${ms(Math.max(...pick('traceWall')))} wall clock; longest by CPU time ${ms(Math.max(...pick('traceCpu')))}`);
  console.log(`    main-thread CPU time in all:  ${ms(median(pick('cpuTotal')))}`);
}
