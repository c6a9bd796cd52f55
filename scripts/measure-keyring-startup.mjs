// Start-up time to the Overview's figures with one connected site, for the page of an earlier commit
// (secret inside the record) and the page built now (secret read from the keyring), in the same run,
// runs interleaved. The bridge is a stand-in answering one call at a time after `--delay` ms, as the
// shell's keyring does. Prints medians only; it never fails on speed.
//   node scripts/measure-keyring-startup.mjs [--before <commit>] [--runs 9] [--delay 8] [--sites 1]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, newPage, servePage, startDemoSite, fakeKeyring, seedStorage } from '../dashboard/tests/e2e/helpers/index.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 ? process.argv[i + 1] : fallback;
};
const before = arg('before', 'HEAD~3');
const runs = Number(arg('runs', 9));
const delayMs = Number(arg('delay', 8));
const siteCount = Number(arg('sites', 1));

// The earlier page, built from that commit's files into a temporary folder.
function buildEarlierPage(commit) {
  const dir = mkdtempSync(join(tmpdir(), 'vlt-before-'));
  execFileSync('sh', ['-c', `git -C "${root}" archive "${commit}" | tar -x -C "${dir}"`]);
  symlinkSync(join(root, 'node_modules'), join(dir, 'node_modules'));
  execFileSync('node', [join(dir, 'scripts/build-page.mjs'), '--out', join(dir, 'page')], { stdio: 'ignore' });
  return dir;
}

// Time from navigation start to the first KPI value on screen, taken inside the page.
const KPI_CLOCK = () => {
  const seen = () => document.querySelector('#vlt-view-overview .vlt-kpi-card .vlt-kpi-value');
  new MutationObserver((_, obs) => {
    if (!seen()) return;
    window.__kpiAt = performance.now();
    obs.disconnect();
  }).observe(document, { childList: true, subtree: true });
};

async function once(browser, pageUrl, site, { inKeyring }) {
  const { context, page } = await newPage(browser);
  const sites = Array.from({ length: siteCount }, (_, i) => ({
    id: `s${i}`, label: `Site ${i}`, siteUrl: site.url,
    credentials: inKeyring ? '' : site.credentials, ...(inKeyring ? { credentialsIn: 'keyring' } : {}),
  }));
  const items = Object.fromEntries(sites.map((s) => [`site:${s.id}`, site.credentials]));
  await fakeKeyring(context, { delayMs, items });
  await seedStorage(page, pageUrl, { vlt_sites: JSON.stringify(sites), vlt_active: 's0' });
  await context.addInitScript(KPI_CLOCK);
  await page.goto(new URL('/index.html', pageUrl).href);
  await page.waitForFunction(() => window.__kpiAt !== undefined, null, { timeout: 20000 });
  const ms = await page.evaluate(() => window.__kpiAt);
  await context.close();
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const earlier = buildEarlierPage(before);
const browser = await launchBrowser();
const site = await startDemoSite({ seed: 3 });
const servers = { before: await servePage({ dir: join(earlier, 'page') }), after: await servePage() };
const times = { before: [], after: [] };
try {
  for (let i = 0; i < runs; i++) {
    times.before.push(await once(browser, servers.before.url, site, { inKeyring: false }));
    times.after.push(await once(browser, servers.after.url, site, { inKeyring: true }));
  }
} finally {
  await browser.close();
  await site.close();
  await servers.before.close();
  await servers.after.close();
  rmSync(earlier, { recursive: true, force: true });
}
console.log(`start-up to the Overview's figures, ${siteCount} site(s), keyring ${delayMs} ms per call, median of ${runs}`);
console.log(`before (${before}, secret in the record): ${median(times.before).toFixed(1)} ms   runs: ${times.before.map((x) => x.toFixed(0)).join(' ')}`);
console.log(`after  (secret from the keyring):      ${median(times.after).toFixed(1)} ms   runs: ${times.after.map((x) => x.toFixed(0)).join(' ')}`);
