#!/usr/bin/env node
// Start-up of the desktop program with a stored site, beside a bare WebKitGTK window on the same page,
// measured on screen: the frames that reach the window (read back from the X server), with the
// document's own moments kept beside them.
// Per round, interleaved in a shuffled order: the bare window (its DOMContentLoaded and the first
// frame after it showing the page), then the program's launch -> the first frame after its
// DOMContentLoaded, the first frame holding the Overview's four figures (and their moment in the
// DOM) for the site idle, with 300 ms latency and stopped, each with compositing as chosen for this
// machine (VELTRANO_GPU=off where there is no GPU) and forced to WebKit's default (VELTRANO_GPU=on),
// the idle site on a Raspberry Pi's software path (LIBGL_ALWAYS_SOFTWARE=1, compositing off), once
// with WebKit's sandbox off to show its share, the idle site with its password in GNOME Keyring
// (an unlocked test keyring on this session bus), and the idle site for a returning German user
// (the language and the catalog its first start kept). Frames painted in the first 3 s and the time
// between them are counted. Prints medians, paired ratios and the summed PSS of the program and its
// children at the first figures.
// "First figures" are the first drawn; "figures that stay" those of the last document load (after a
// move to another release folder, that page's). Each launch has fresh data and runtime folders; the
// caches (the toolkit's, Mesa's, each build's web cache) stay from launch to launch, as a returning
// user's do.
// Runs under a display: use scripts/measure-startup.
//   node scripts/measure-startup.mjs [runs=9] [keyring|idle] [--compare <build folder>] [--only <launch>|…]
//     keyring: only the bare window and the idle site with the keyring off and on;
//     idle: the window left on the Overview for a minute after start-up (default 1 run): its frames,
//       those not caused by a change of the document (a refresh), and the CPU time per minute;
//     --compare: the same launches of another build folder (e.g. an older tree's build/), alternated
//       with this one's in each round;
//     --only: the launches whose names start with one of these texts.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDemoSite } from '../demo-site/index.mjs';
import { buildApiUrl } from '../dashboard/src/api/api-url.js';
import { DC_PREFIX } from '../dashboard/src/store/data-cache.js';
import { PAGE_LANGUAGES, catalogStamp } from './i18n-build.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const LAUNCH_LIMIT_MS = 60000 + 120000; // an idle count adds its minute
const IDLE_SECONDS = 60;

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0) return null;
  const [, value] = args.splice(at, 2);
  return value;
};
const compareDir = option('--compare');
const only = option('--only')?.split('|') ?? null;
const mode = args.find((a) => a === 'keyring' || a === 'idle') ?? '';
const keyringOnly = mode === 'keyring';
const idleMode = mode === 'idle';
const runs = Number.parseInt(args.find((a) => /^\d+$/.test(a)) ?? (idleMode ? '1' : '9'), 10);

// The measuring programs and the page of one build folder.
function buildOf(dir, name) {
  const b = { name, probe: join(dir, 'tools/startup_probe'), baseline: join(dir, 'tools/startup_baseline'), page: join(dir, 'page') };
  for (const tool of [b.probe, b.baseline]) {
    if (!existsSync(tool)) {
      console.error(`measure-startup: ${tool} is missing; run make build`);
      process.exit(1);
    }
  }
  return b;
}
const builds = [buildOf(join(root, 'build'), 'this build')];
if (compareDir) builds.push(buildOf(compareDir, 'compared'));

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
function launch(command, args, env = {}, caches = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vlt-startup-'));
  // A runtime folder of its own, as a session has (without one GLib falls back on the cache folder,
  // and WebKit's sandbox would then show its web processes the whole cache).
  const runtime = join(home, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  return new Promise((resolve) => {
    // A group of its own, so the launch is over only once WebKit's helper processes are gone too.
    const child = spawn(command, [...args.map((a) => a.replace('{home}', home))], {
      env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_RUNTIME_DIR: runtime, ...caches, ...env },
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
let kinds = [];
const daemon = await startKeyring(work);
// What a Raspberry Pi sets for itself (the program's own workaround), here by hand.
const PI_PATH = { LIBGL_ALWAYS_SOFTWARE: '1', WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
for (const [name, site] of [['idle', idle], ['latency-300ms', slow], ['stopped', gone]]) {
  // The account list already holds the site, as after earlier runs: no sync question.
  site.setUserSites([{ id: 'site-1', label: 'Demo Shop', siteUrl: site.url }]);
  const file = join(work, `${name}.json`);
  const items = await storedSite(site);
  writeFileSync(file, JSON.stringify(items));
  for (const gpu of ['auto', 'on']) kinds.push({ name: `${name}, VELTRANO_GPU=${gpu}`, site: name, gpu, file });
  if (name === 'idle') {
    kinds.push({ name: 'idle, Raspberry Pi software path', site: name, gpu: 'auto', file, env: PI_PATH });
    const inKeyring = join(work, 'idle-keyring.json');
    writeFileSync(inKeyring, JSON.stringify(keyringSite(items, site, 'site-1')));
    kinds.push({ name: 'idle, VELTRANO_GPU=auto, keyring', site: name, gpu: 'auto', file: inKeyring, args: ['--keyring'] });
    // A returning German user: the choice and the copy of this build's catalog the first start kept
    // (a build without languages reads neither and starts in English).
    const catalog = (lang) => join(builds[0].page, `i18n/${lang}.json`);
    if (existsSync(catalog('de'))) {
      const files = Object.fromEntries(PAGE_LANGUAGES.map((lang) => [lang, readFileSync(catalog(lang), 'utf8')]));
      const german = join(work, 'idle-german.json');
      writeFileSync(german, JSON.stringify({ ...items, vlt_language: 'de', vlt_messages: { lang: 'de', stamp: catalogStamp(files), messages: JSON.parse(files.de) } }));
      kinds.push({ name: 'idle, VELTRANO_GPU=auto, German', site: name, gpu: 'auto', file: german });
    }
  }
}
// Not a way to run the program: it shows what WebKit's web-process sandbox costs at start-up.
const unsandboxed = { ...kinds[0], name: 'idle, VELTRANO_GPU=auto, no sandbox', args: ['no-sandbox'] };
kinds.push(unsandboxed);
if (keyringOnly) kinds = kinds.filter((k) => k.name === 'idle, VELTRANO_GPU=auto' || k.name.endsWith(', keyring'));
if (idleMode) kinds = kinds.filter((k) => k.site === 'idle' && !k.args);
if (only) kinds = kinds.filter((k) => only.some((o) => k.name.startsWith(o)));
await gone.close(); // the stored site now points at a port where nothing answers

// The caches stay from launch to launch, as in a returning user's home: the toolkit's and Mesa's
// (without its compiled shaders a software GL compiles every shader again at each start, which costs
// a composited window seconds) and each build's web cache with its web processes' shaders. One
// launch of each kind of window fills them before the rounds.
for (const build of builds) {
  build.caches = { XDG_CACHE_HOME: join(work, `cache-${builds.indexOf(build)}`) };
  build.webCache = join(work, `web-cache-${builds.indexOf(build)}`);
}
const probeArgs = (build, kind, extra = []) =>
  ['{home}', ...(kind.args ?? []), '--cache-dir', build.webCache, '--storage', kind.file, '--until', 'figures', ...extra];
await launch(builds[0].baseline, [builds[0].page], {}, builds[0].caches);
for (const build of builds) {
  for (const gpu of ['auto', 'on']) await launch(build.probe, probeArgs(build, kinds[0]), { VELTRANO_GPU: gpu }, build.caches);
}

const load = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
console.log(`measure-startup: ${runs} rounds${compareDir ? `, this build and ${compareDir} alternated` : ''}; ${load()}`);
// One entry per build and launch kind.
const runsOf = [];
for (const build of builds) for (const kind of kinds) runsOf.push({ build, kind, key: `${build.name}|${kind.name}` });
const bare = [];
const results = new Map(runsOf.map((r) => [r.key, []]));
const loads = [];
for (let round = 0; round < runs; round++) {
  // Each round in its own shuffled order, so no launch always follows the same one (a rotation would
  // keep every launch's successor: the launch after the bare window would always pay for its leftovers).
  const order = shuffled([{ bare: true }, ...runsOf], round + 1);
  const row = {};
  for (const entry of order) {
    if (entry.bare) {
      if (!idleMode) row.bare = await launch(builds[0].baseline, [builds[0].page], {}, builds[0].caches);
      continue;
    }
    const { build, kind } = entry;
    const extra = idleMode ? ['--idle', String(IDLE_SECONDS)] : [];
    row[entry.key] = await launch(build.probe, probeArgs(build, kind, extra), { VELTRANO_GPU: kind.gpu, ...(kind.env ?? {}) }, build.caches);
  }
  bare.push(row.bare);
  for (const r of runsOf) results.get(r.key).push(row[r.key]);
  loads.push(execFileSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).split(' ')[0]);
  process.stderr.write(`round ${round + 1}/${runs} done\n`);
}

const fmt = (x, d = 0) => (Number.isFinite(x) ? x.toFixed(d) : '-');
const field = (r, name) => (r && r[name] >= 0 ? r[name] : NaN);
// The median of one field, and of its per-round ratio to a field of the bare window.
const med = (list, name) => median(list.map((r) => field(r, name)));
const ratio = (list, name, bareName) => median(list.map((r, i) => field(r, name) / field(bare[i], bareName)));
const label = (r) => (builds.length > 1 ? `${r.kind.name} [${r.build.name}]` : r.kind.name);
const width = Math.max(36, ...runsOf.map((r) => label(r).length));
const row = (cells) => cells.map((c, i) => (i === 0 ? String(c).padEnd(width) : String(c).padStart(i === 1 ? 12 : 11))).join(' ');

if (idleMode) {
  console.log('');
  console.log(`the window left on the Overview for ${IDLE_SECONDS} s after start-up (medians):`);
  console.log(row(['launch', 'frames', 'quiet', 'CPU ms/min', 'figures fr.']));
  for (const r of runsOf) {
    const list = results.get(r.key);
    const perMinute = list.map((x) => (x && x.idle_s > 0 ? (x.cpu_ms * 60) / x.idle_s : NaN));
    console.log(row([label(r), fmt(med(list, 'idle_frames')), fmt(med(list, 'quiet_frames')), fmt(median(perMinute)), fmt(med(list, 'figures_frame_ms'))]));
  }
  console.log('frames: all frames painted in the minute; quiet: those more than 1.5 s after any change of the');
  console.log('document (the Overview refreshes every 30 s; its new figures are a change).');
} else {
  console.log('');
  console.log('on screen (ms since launch; ratios are medians of per-round ratios to the bare window\'s first frame):');
  console.log(row(['launch', 'first frame', 'figures fr.', 'fig.fr/bare', 'stay frame', 'stay/bare', 'frames 3s', 'frame gap', 'longest gap']));
  console.log(row(['bare WebKitGTK window', fmt(med(bare, 'first_frame_ms')), '-', '1.00', '-', '1.00', fmt(med(bare, 'frames_3s')),
    fmt(med(bare, 'frame_gap_ms')), fmt(med(bare, 'longest_gap_ms'))]));
  for (const r of runsOf) {
    const list = results.get(r.key);
    const missed = list.filter((x) => !(x && x.figures_frame_ms >= 0)).length;
    console.log(row([label(r), fmt(med(list, 'first_frame_ms')), fmt(med(list, 'figures_frame_ms')),
      fmt(ratio(list, 'figures_frame_ms', 'first_frame_ms'), 2), fmt(med(list, 'stay_frame_ms')),
      fmt(ratio(list, 'stay_frame_ms', 'first_frame_ms'), 2), fmt(med(list, 'frames_3s')), fmt(med(list, 'frame_gap_ms')),
      fmt(med(list, 'longest_gap_ms'))]) + (missed ? `  (${missed} runs without a frame of figures)` : ''));
  }
  console.log('first frame: the first after DOMContentLoaded showing the page; figures fr.: the first holding the');
  console.log('four figures; stay frame: the first holding those of the last document load; frames 3s: frames');
  console.log('painted in the first 3 s; frame gap, longest gap: median and longest time between them after the first.');
  console.log('');
  console.log('in the document (ratios to the bare window\'s DOMContentLoaded):');
  console.log(row(['launch', 'DOMContentLd', 'figures', 'figures/bare', 'after move', 'stay', 'stay/bare', 'loads', 'PSS (MiB)', 'PSS/bare']) + '  compositing');
  console.log(row(['bare WebKitGTK window', fmt(med(bare, 'dom_content_loaded_ms')), '-', '1.00', '-', '-', '1.00', '1',
    fmt(med(bare, 'pss_kib') / 1024), '1.00']) + '  WebKit default');
  for (const r of runsOf) {
    const list = results.get(r.key);
    const compositing = list.find((x) => x)?.label?.split('/')[1] ?? '?';
    const missed = list.filter((x) => !(x && x.figures_ms >= 0)).length;
    console.log(row([label(r), fmt(med(list, 'dom_content_loaded_ms')), fmt(med(list, 'figures_ms')),
      fmt(ratio(list, 'figures_ms', 'dom_content_loaded_ms'), 2), fmt(med(list, 'release_figures_ms')), fmt(med(list, 'stay_figures_ms')),
      fmt(ratio(list, 'stay_figures_ms', 'dom_content_loaded_ms'), 2), fmt(med(list, 'loads')), fmt(med(list, 'pss_kib') / 1024),
      fmt(ratio(list, 'pss_kib', 'pss_kib'), 2)]) + `  ${compositing}${missed ? `  (${missed} runs without figures)` : ''}`);
  }
  console.log('after move: the figures drawn again by the page in the release folder the root page moved to');
  console.log('(medians of the runs that moved; "-" where no page moved: none, or it took the folder\'s address only).');
  console.log('stay: the figures of the last document load, the ones the user keeps; loads: document loads per launch.');
  console.log('');
  const paired = (a, b, name) => median(a.map((x, i) => field(x, name) / field(b[i], name)));
  for (const build of builds) {
    const of = (kind) => results.get(`${build.name}|${kind}`);
    if (!keyringOnly && !only) {
      console.log(`paired, compositing as chosen here / forced to WebKit default (median of per-round ratios)${builds.length > 1 ? `, ${build.name}` : ''}:`);
      for (const site of ['idle', 'latency-300ms', 'stopped']) {
        const a = of(`${site}, VELTRANO_GPU=auto`);
        const b = of(`${site}, VELTRANO_GPU=on`);
        console.log(`  ${site.padEnd(14)} figures frame ${fmt(paired(a, b, 'figures_frame_ms'), 2)}   figures ${fmt(paired(a, b, 'figures_ms'), 2)}   PSS ${fmt(paired(a, b, 'pss_kib'), 2)}`);
      }
      const a = of(kinds[0].name);
      const b = of(unsandboxed.name);
      console.log(`web sandbox, idle site, with / without: DOMContentLoaded ${fmt(paired(a, b, 'dom_content_loaded_ms'), 2)}   figures ${fmt(paired(a, b, 'figures_ms'), 2)}   figures frame ${fmt(paired(a, b, 'figures_frame_ms'), 2)}`);
    }
  }
  const english = results.get(`${builds[0].name}|idle, VELTRANO_GPU=auto`);
  const german = results.get(`${builds[0].name}|idle, VELTRANO_GPU=auto, German`);
  if (english && german) {
    console.log(`returning German user / English, idle site (median of per-round ratios): figures frame ${fmt(paired(german, english, 'figures_frame_ms'), 2)}   figures ${fmt(paired(german, english, 'figures_ms'), 2)}`);
  }
  if (builds.length > 1) {
    console.log('paired, this build / compared (median of per-round ratios):');
    for (const kind of kinds) {
      const a = results.get(`${builds[0].name}|${kind.name}`);
      const b = results.get(`${builds[1].name}|${kind.name}`);
      console.log(`  ${kind.name.padEnd(width)} figures frame ${fmt(paired(a, b, 'figures_frame_ms'), 2)}   first frame ${fmt(paired(a, b, 'first_frame_ms'), 2)}   frames 3s ${fmt(paired(a, b, 'frames_3s'), 2)}   figures ${fmt(paired(a, b, 'figures_ms'), 2)}`);
    }
  }
  console.log('goal: the frame holding the figures that stay within 1.20 x the bare window\'s first frame');
}
console.log(`1-minute load average after each round: ${loads.join(' ')}; ${load()}`);
daemon.kill();
for (const dir of [work, ...leftovers]) rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
await idle.close();
await slow.close();
