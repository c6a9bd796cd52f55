#!/usr/bin/env node
// Start-up of the desktop program with a stored site, beside a bare WebKitGTK window on the same page.
// Per round, interleaved: the bare window's DOMContentLoaded, then the program's launch -> the
// Overview's four figures in the DOM for the site idle, with 300 ms latency and stopped, each with
// compositing as chosen for this machine (VELTRANO_GPU=off where there is no GPU) and forced to
// WebKit's default (VELTRANO_GPU=on), and once with WebKit's sandbox off to show its share. Prints
// medians, paired ratios and the summed PSS of the program and its children at that moment.
// Runs under a display: use scripts/measure-startup.
//   node scripts/measure-startup.mjs [runs=9]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDemoSite } from '../demo-site/index.mjs';
import { buildApiUrl } from '../dashboard/src/api-url.js';
import { DC_PREFIX } from '../dashboard/src/data-cache.js';

const root = fileURLToPath(new URL('..', import.meta.url));
const PROBE = join(root, 'build/tools/startup_probe');
const BASELINE = join(root, 'build/tools/startup_baseline');
const PAGE = join(root, 'build/page');
const LAUNCH_LIMIT_MS = 60000;
const runs = Number.parseInt(process.argv[2] ?? '9', 10);
for (const tool of [PROBE, BASELINE]) {
  if (!existsSync(tool)) {
    console.error(`measure-startup: ${tool} is missing; run make build`);
    process.exit(1);
  }
}

const median = (xs) => {
  const s = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// A site as the program stores it after earlier use: the record and the last answers of the
// Overview's reads (what a stopped site is drawn from).
async function storedSite(site) {
  const record = { id: 'site-1', label: 'Demo Shop', siteUrl: site.url, credentials: site.credentials };
  const items = { vlt_sites: [record], vlt_active: record.id };
  const auth = { Authorization: 'Basic ' + site.credentials };
  for (const [endpoint, params] of [['overview', { period: '30d' }], ['pages', { period: '30d', limit: 5 }], ['referrers', { period: '30d', limit: 5 }]]) {
    const url = buildApiUrl(site.url, endpoint, params);
    const body = await (await fetch(url, { headers: auth })).json();
    items[DC_PREFIX + url] = { ts: Date.now(), d: body.data };
  }
  return items;
}

// The web processes may still be writing their caches as the program ends; what cannot go now goes at the end.
const leftovers = [];
function removeLater(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 3 });
  } catch {
    leftovers.push(dir);
  }
}

// Runs one launch on fresh folders; -> the fields of its report line, or null.
function launch(command, args, env = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vlt-startup-'));
  return new Promise((resolve) => {
    const child = spawn(command, [...args.map((a) => a.replace('{home}', home))], {
      env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), LAUNCH_LIMIT_MS);
    child.on('exit', () => {
      clearTimeout(timer);
      removeLater(home);
      const line = out.trim().split('\n').pop() || '';
      const fields = Object.fromEntries([...line.matchAll(/(\w+)=(-?\d+)/g)].map((m) => [m[1], Number(m[2])]));
      fields.label = line.split(' ')[0];
      const refused = /no figures: (.*)/.exec(err);
      if (refused) fields.noFigures = refused[1];
      resolve(line ? fields : null);
    });
  });
}

const idle = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null });
const slow = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null, latencyMs: 300 });
const gone = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null });
const work = mkdtempSync(join(tmpdir(), 'vlt-measure-'));
const kinds = [];
for (const [name, site] of [['idle', idle], ['latency-300ms', slow], ['stopped', gone]]) {
  // The account list already holds the site, as after earlier runs: no sync question.
  site.setUserSites([{ id: 'site-1', label: 'Demo Shop', siteUrl: site.url }]);
  const file = join(work, `${name}.json`);
  writeFileSync(file, JSON.stringify(await storedSite(site)));
  for (const gpu of ['auto', 'on']) kinds.push({ name: `${name}, VELTRANO_GPU=${gpu}`, site: name, gpu, file });
}
// Not a way to run the program: it shows what WebKit's web-process sandbox costs at start-up.
const unsandboxed = { ...kinds[0], name: 'idle, VELTRANO_GPU=auto, no sandbox', args: ['no-sandbox'] };
kinds.push(unsandboxed);
await gone.close(); // the stored site now points at a port where nothing answers

const load = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`measure-startup: ${runs} rounds; ${load()}`);
const bare = [];
const bareBySeat = [];
const results = new Map(kinds.map((k) => [k.name, []]));
for (let round = 0; round < runs; round++) {
  // Each round in a rotated order, so no kind always follows the same one.
  const order = [{ bare: true }, ...kinds];
  const shift = round % order.length;
  const rotated = [...order.slice(shift), ...order.slice(0, shift)];
  const row = {};
  for (const kind of rotated) {
    if (kind.bare) {
      row.bare = await launch(BASELINE, [PAGE]);
      continue;
    }
    row[kind.name] = await launch(PROBE, ['{home}', ...(kind.args ?? []), '--storage', kind.file, '--until', 'figures'], { VELTRANO_GPU: kind.gpu });
  }
  bare.push(row.bare?.dom_content_loaded_ms);
  bareBySeat.push(row.bare?.pss_kib);
  for (const kind of kinds) results.get(kind.name).push(row[kind.name]);
  process.stderr.write(`round ${round + 1}/${runs} done\n`);
}

const fmt = (x, d = 0) => (Number.isFinite(x) ? x.toFixed(d) : '-');
console.log('');
console.log(`${'launch'.padEnd(36)} ${'DOMContentLoaded'.padStart(16)} ${'figures (ms)'.padStart(13)} ${'figures/bare'.padStart(13)} ${'after move'.padStart(11)} ${'PSS (MiB)'.padStart(10)} ${'PSS/bare'.padStart(9)}  compositing`);
console.log(`${'bare WebKitGTK window'.padEnd(36)} ${fmt(median(bare)).padStart(16)} ${'-'.padStart(13)} ${'1.00'.padStart(13)} ${'-'.padStart(11)} ${fmt(median(bareBySeat) / 1024, 0).padStart(10)} ${'1.00'.padStart(9)}  WebKit default`);
for (const kind of kinds) {
  const list = results.get(kind.name);
  const figures = list.map((r) => (r && r.figures_ms >= 0 ? r.figures_ms : NaN));
  const ratio = list.map((r, i) => (r && r.figures_ms >= 0 && bare[i] ? r.figures_ms / bare[i] : NaN));
  const pss = list.map((r) => (r ? r.pss_kib : NaN));
  const pssRatio = list.map((r, i) => (r && bareBySeat[i] ? r.pss_kib / bareBySeat[i] : NaN));
  const moved = list.map((r) => (r && r.release_figures_ms >= 0 ? r.release_figures_ms : NaN));
  const mode = list.find((r) => r)?.label?.split('/')[1] ?? '?';
  const missed = figures.filter((f) => !Number.isFinite(f)).length;
  console.log(`${kind.name.padEnd(36)} ${fmt(median(list.map((r) => r?.dom_content_loaded_ms))).padStart(16)} ${fmt(median(figures)).padStart(13)} ${fmt(median(ratio), 2).padStart(13)} ${fmt(median(moved)).padStart(11)} ${fmt(median(pss) / 1024, 0).padStart(10)} ${fmt(median(pssRatio), 2).padStart(9)}  ${mode}${missed ? `  (${missed} runs without figures)` : ''}`);
}
console.log('after move: the figures drawn again by the page in the release folder the root page moved to');
console.log('(medians of the runs that moved; "-" where the site did not answer, so the page stayed).');
console.log('');
console.log('paired, compositing as chosen here / forced to WebKit default (median of per-round ratios):');
for (const site of ['idle', 'latency-300ms', 'stopped']) {
  const a = results.get(`${site}, VELTRANO_GPU=auto`);
  const b = results.get(`${site}, VELTRANO_GPU=on`);
  const t = a.map((r, i) => (r?.figures_ms > 0 && b[i]?.figures_ms > 0 ? r.figures_ms / b[i].figures_ms : NaN));
  const m = a.map((r, i) => (r?.pss_kib > 0 && b[i]?.pss_kib > 0 ? r.pss_kib / b[i].pss_kib : NaN));
  console.log(`  ${site.padEnd(14)} figures ${fmt(median(t), 2)}   PSS ${fmt(median(m), 2)}`);
}
{
  const a = results.get(kinds[0].name);
  const b = results.get(unsandboxed.name);
  const t = a.map((r, i) => (r?.figures_ms > 0 && b[i]?.figures_ms > 0 ? r.figures_ms / b[i].figures_ms : NaN));
  const d = a.map((r, i) => (r?.dom_content_loaded_ms > 0 && b[i]?.dom_content_loaded_ms > 0 ? r.dom_content_loaded_ms / b[i].dom_content_loaded_ms : NaN));
  console.log(`web sandbox, idle site, with / without (median of per-round ratios): DOMContentLoaded ${fmt(median(d), 2)}   figures ${fmt(median(t), 2)}`);
}
console.log(`goal: figures within 1.20 x the bare window's DOMContentLoaded; ${load()}`);
for (const dir of [work, ...leftovers]) rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
await idle.close();
await slow.close();
