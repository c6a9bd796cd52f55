#!/usr/bin/env node
// Start-up of the desktop program with a stored site, beside a bare WebKitGTK window on the same page.
// Per round, interleaved: the bare window's DOMContentLoaded, then the program's launch -> the
// Overview's four figures in the DOM for the site idle, with 300 ms latency and stopped, each with
// compositing as chosen for this machine (VELTRANO_GPU=off where there is no GPU) and forced to
// WebKit's default (VELTRANO_GPU=on), and once with WebKit's sandbox off to show its share; the
// idle site with its password in GNOME Keyring (an unlocked test keyring on this session bus); and
// the idle site for a returning German user (the language and its stored catalog).
// Prints medians, paired ratios and the summed PSS of the program and its children at that moment.
// "First figures" are the first drawn; "figures that stay" those of the last document load (after a
// move to another release folder, that page's).
// Runs under a display: use scripts/measure-startup.
//   node scripts/measure-startup.mjs [runs=9] [keyring|language]   (keyring: only the bare window
//   and the idle site with the keyring off and on; language: the idle site in English and German)
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDemoSite } from '../demo-site/index.mjs';
import { buildApiUrl } from '../dashboard/src/api/api-url.js';
import { DC_PREFIX } from '../dashboard/src/store/data-cache.js';
import { stampOf } from './i18n-build.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const PROBE = join(root, 'build/tools/startup_probe');
const BASELINE = join(root, 'build/tools/startup_baseline');
const PAGE = join(root, 'build/page');
const LAUNCH_LIMIT_MS = 60000;
const runs = Number.parseInt(process.argv[2] ?? '9', 10);
const keyringOnly = process.argv[3] === 'keyring';
const languageOnly = process.argv[3] === 'language';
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

// The same orders on every run of the script: a Fisher-Yates shuffle driven by mulberry32.
function shuffled(list, seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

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

// Waits until no process of the launch's group is left (WebKit's web and network processes outlive
// the program by a moment, and would otherwise run during the next launch); ends stragglers at 10 s.
async function groupGone(pgid) {
  const alive = () => {
    try {
      process.kill(-pgid, 0);
      return true;
    } catch {
      return false;
    }
  };
  for (let i = 0; i < 500 && alive(); i++) await new Promise((r) => setTimeout(r, 20));
  if (alive()) process.kill(-pgid, 'SIGKILL');
}

// Runs one launch on fresh folders; -> the fields of its report line, or null.
function launch(command, args, env = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vlt-startup-'));
  return new Promise((resolve) => {
    // A group of its own, so the launch is over only once WebKit's helper processes are gone too.
    const child = spawn(command, [...args.map((a) => a.replace('{home}', home))], {
      env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), LAUNCH_LIMIT_MS);
    child.on('exit', async () => {
      clearTimeout(timer);
      await groupGone(child.pid);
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

// GNOME Keyring with an unlocked test keyring in a home of its own, on this session bus.
async function startKeyring(work) {
  const home = join(work, 'keyring-home');
  const runtime = join(work, 'keyring-runtime');
  mkdirSync(home, { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_RUNTIME_DIR: runtime };
  const daemon = spawn('gnome-keyring-daemon', ['--unlock', '--foreground', '--components=secrets'],
    { env, stdio: ['pipe', 'ignore', 'ignore'] });
  daemon.stdin.end('measure-startup\n');
  const owned = () => {
    try {
      return execFileSync('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets'], { encoding: 'utf8' }).includes('true');
    } catch {
      return false;
    }
  };
  for (let i = 0; i < 400 && !owned(); i++) await new Promise((r) => setTimeout(r, 50));
  if (!owned()) throw new Error('measure-startup: GNOME Keyring did not start');
  return daemon;
}

// The same site for a returning German user: the choice and the catalog copy the first start kept.
function germanSite(items) {
  const text = readFileSync(join(PAGE, 'i18n/de.json'), 'utf8');
  return { ...items, vlt_language: 'de', vlt_messages: { lang: 'de', stamp: stampOf(text), messages: JSON.parse(text) } };
}

// The same site, its password kept in the keyring as the program keeps it.
function keyringSite(items, site, id) {
  execFileSync('secret-tool', ['store', '--label=Veltrano measurement', 'xdg:schema', 'com.orvendal.veltrano', 'kind', 'site', 'site', id],
    { input: site.credentials });
  const record = { ...items.vlt_sites[0], credentials: '', credentialsIn: 'keyring' };
  return { ...items, vlt_sites: [record] };
}

const idle = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null });
const slow = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null, latencyMs: 300 });
const gone = await startDemoSite({ seed: 1, today: '2026-12-01', pageDir: null });
const work = mkdtempSync(join(tmpdir(), 'vlt-measure-'));
const kinds = [];
const daemon = await startKeyring(work);
for (const [name, site] of [['idle', idle], ['latency-300ms', slow], ['stopped', gone]]) {
  // The account list already holds the site, as after earlier runs: no sync question.
  site.setUserSites([{ id: 'site-1', label: 'Demo Shop', siteUrl: site.url }]);
  const file = join(work, `${name}.json`);
  const items = await storedSite(site);
  writeFileSync(file, JSON.stringify(items));
  for (const gpu of ['auto', 'on']) kinds.push({ name: `${name}, VELTRANO_GPU=${gpu}`, site: name, gpu, file });
  if (name === 'idle') {
    const inKeyring = join(work, 'idle-keyring.json');
    writeFileSync(inKeyring, JSON.stringify(keyringSite(items, site, 'site-1')));
    kinds.push({ name: 'idle, VELTRANO_GPU=auto, keyring', site: name, gpu: 'auto', file: inKeyring, args: ['--keyring'] });
    const german = join(work, 'idle-german.json');
    writeFileSync(german, JSON.stringify(germanSite(items)));
    kinds.push({ name: 'idle, VELTRANO_GPU=auto, German', site: name, gpu: 'auto', file: german });
  }
}
// Not a way to run the program: it shows what WebKit's web-process sandbox costs at start-up.
const unsandboxed = { ...kinds[0], name: 'idle, VELTRANO_GPU=auto, no sandbox', args: ['no-sandbox'] };
kinds.push(unsandboxed);
if (keyringOnly) kinds.splice(0, kinds.length, ...kinds.filter((k) => k.name === 'idle, VELTRANO_GPU=auto' || k.name.endsWith(', keyring')));
if (languageOnly) kinds.splice(0, kinds.length, ...kinds.filter((k) => k.name === 'idle, VELTRANO_GPU=auto' || k.name.endsWith(', German')));
await gone.close(); // the stored site now points at a port where nothing answers

const load = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`measure-startup: ${runs} rounds; ${load()}`);
const bare = [];
const bareBySeat = [];
const results = new Map(kinds.map((k) => [k.name, []]));
for (let round = 0; round < runs; round++) {
  // Each round in its own shuffled order, so no kind always follows the same one (a rotation would
  // keep every kind's successor: the launch after the bare window would always pay for its leftovers).
  const rotated = shuffled([{ bare: true }, ...kinds], round + 1);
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
console.log(`${'launch'.padEnd(36)} ${'DOMContentLoaded'.padStart(16)} ${'figures (ms)'.padStart(13)} ${'figures/bare'.padStart(13)} ${'after move'.padStart(11)} ${'stay (ms)'.padStart(10)} ${'stay/bare'.padStart(10)} ${'loads'.padStart(6)} ${'PSS (MiB)'.padStart(10)} ${'PSS/bare'.padStart(9)}  compositing`);
console.log(`${'bare WebKitGTK window'.padEnd(36)} ${fmt(median(bare)).padStart(16)} ${'-'.padStart(13)} ${'1.00'.padStart(13)} ${'-'.padStart(11)} ${'-'.padStart(10)} ${'1.00'.padStart(10)} ${'1'.padStart(6)} ${fmt(median(bareBySeat) / 1024, 0).padStart(10)} ${'1.00'.padStart(9)}  WebKit default`);
for (const kind of kinds) {
  const list = results.get(kind.name);
  const figures = list.map((r) => (r && r.figures_ms >= 0 ? r.figures_ms : NaN));
  const ratio = list.map((r, i) => (r && r.figures_ms >= 0 && bare[i] ? r.figures_ms / bare[i] : NaN));
  const pss = list.map((r) => (r ? r.pss_kib : NaN));
  const pssRatio = list.map((r, i) => (r && bareBySeat[i] ? r.pss_kib / bareBySeat[i] : NaN));
  const moved = list.map((r) => (r && r.release_figures_ms >= 0 ? r.release_figures_ms : NaN));
  const stay = list.map((r) => (r && r.stay_figures_ms >= 0 ? r.stay_figures_ms : NaN));
  const stayRatio = list.map((r, i) => (r && r.stay_figures_ms >= 0 && bare[i] ? r.stay_figures_ms / bare[i] : NaN));
  const loads = list.map((r) => (r && r.loads > 0 ? r.loads : NaN));
  const mode = list.find((r) => r)?.label?.split('/')[1] ?? '?';
  const missed = figures.filter((f) => !Number.isFinite(f)).length;
  console.log(`${kind.name.padEnd(36)} ${fmt(median(list.map((r) => r?.dom_content_loaded_ms))).padStart(16)} ${fmt(median(figures)).padStart(13)} ${fmt(median(ratio), 2).padStart(13)} ${fmt(median(moved)).padStart(11)} ${fmt(median(stay)).padStart(10)} ${fmt(median(stayRatio), 2).padStart(10)} ${fmt(median(loads)).padStart(6)} ${fmt(median(pss) / 1024, 0).padStart(10)} ${fmt(median(pssRatio), 2).padStart(9)}  ${mode}${missed ? `  (${missed} runs without figures)` : ''}`);
}
console.log('after move: the figures drawn again by the page in the release folder the root page moved to');
console.log('(medians of the runs that moved; "-" where no page moved: none, or it took the folder\'s address only).');
console.log('stay: the figures of the last document load, the ones the user keeps; loads: document loads per launch.');
console.log('');
console.log('paired, compositing as chosen here / forced to WebKit default (median of per-round ratios):');
for (const site of keyringOnly || languageOnly ? [] : ['idle', 'latency-300ms', 'stopped']) {
  const a = results.get(`${site}, VELTRANO_GPU=auto`);
  const b = results.get(`${site}, VELTRANO_GPU=on`);
  const t = a.map((r, i) => (r?.figures_ms > 0 && b[i]?.figures_ms > 0 ? r.figures_ms / b[i].figures_ms : NaN));
  const m = a.map((r, i) => (r?.pss_kib > 0 && b[i]?.pss_kib > 0 ? r.pss_kib / b[i].pss_kib : NaN));
  console.log(`  ${site.padEnd(14)} figures ${fmt(median(t), 2)}   PSS ${fmt(median(m), 2)}`);
}
if (!keyringOnly && !languageOnly) {
  const a = results.get(kinds[0].name);
  const b = results.get(unsandboxed.name);
  const t = a.map((r, i) => (r?.figures_ms > 0 && b[i]?.figures_ms > 0 ? r.figures_ms / b[i].figures_ms : NaN));
  const d = a.map((r, i) => (r?.dom_content_loaded_ms > 0 && b[i]?.dom_content_loaded_ms > 0 ? r.dom_content_loaded_ms / b[i].dom_content_loaded_ms : NaN));
  console.log(`web sandbox, idle site, with / without (median of per-round ratios): DOMContentLoaded ${fmt(median(d), 2)}   figures ${fmt(median(t), 2)}`);
}
{
  const en = results.get('idle, VELTRANO_GPU=auto');
  const de = results.get('idle, VELTRANO_GPU=auto, German');
  if (en && de) {
    const t = de.map((r, i) => (r?.figures_ms > 0 && en[i]?.figures_ms > 0 ? r.figures_ms / en[i].figures_ms : NaN));
    console.log(`returning German user / English, idle site (median of per-round ratios): figures ${fmt(median(t), 2)}`);
  }
}
console.log(`goal: figures that stay within 1.20 x the bare window's DOMContentLoaded; ${load()}`);
daemon.kill();
for (const dir of [work, ...leftovers]) rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
await idle.close();
await slow.close();
