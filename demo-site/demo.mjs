#!/usr/bin/env node
// Starts the stand-in site for trying the dashboard by hand:
//   node demo-site/demo.mjs [--port 8787] [--seed 1] [--today YYYY-MM-DD] [--hostile] [--empty] [--no-shop]
//                           [--model-latency ms] [--plugin-version x.y.z] [--open <program>] [--state <file>] [--sites N]
//                           [--spike <factor>] [--down-after <minutes>] [--young YYYY-MM-DD]
// --young makes the last site one that went live on that day: it answers no day before it, so a
// period compared with one that starts earlier is covered only in part.
// Press Enter in the terminal for a fresh app code for every site (a code is good for one use and 15
// minutes; a code that expired or was guessed wrong five times is replaced and printed too).
// --spike counts yesterday's visits of the first site `factor` times over and --down-after makes it
// fail with 503 after that many minutes: the program's alerts then have something to say.
// With --open the program is started too, and the sites stop when the program exits.
// With --sites N, N sites on the ports from --port up, each with its own seed (its own figures),
// name and password; the first is the shop. Each site's password, one-time code and account list
// are kept in its state file (default build/demo-site-state.json, then -2.json, -3.json, …) across
// runs, so the program reconnects to them the next time.
// The same address also answers as a chat-completions service for the AI assistant (no key needed).
import { spawn } from 'node:child_process';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { startDemoSite } from './index.mjs';
import { loadDemoState, saveDemoState, toSiteOptions } from './lib/demo-state.mjs';
import { listenForCodeRequests } from './lib/code-requests.mjs';

const DEFAULT_STATE = fileURLToPath(new URL('../build/demo-site-state.json', import.meta.url));

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8787' },
    seed: { type: 'string', default: '1' },
    today: { type: 'string' },
    hostile: { type: 'boolean', default: false },
    empty: { type: 'boolean', default: false },
    'no-shop': { type: 'boolean', default: false },
    'model-latency': { type: 'string', default: '0' },
    'plugin-version': { type: 'string' },
    open: { type: 'string' },
    state: { type: 'string', default: DEFAULT_STATE },
    sites: { type: 'string', default: '1' },
    spike: { type: 'string' },
    'down-after': { type: 'string' },
    young: { type: 'string' },
    help: { type: 'boolean', short: 'h', default: false },
  },
});

if (values.help) {
  console.log(`usage: node demo-site/demo.mjs [options]
  --port N               first port (default 8787; 0: any free one)
  --seed N               seed of the generated figures (default 1)
  --today YYYY-MM-DD     the site's today (default: the real one)
  --young YYYY-MM-DD     the last site went live that day: no visits recorded before it
  --hostile              site texts full of markup and odd characters
  --empty                a site with no visits at all
  --no-shop              no WooCommerce
  --model-latency ms     delay of the stand-in model service's answers
  --plugin-version x.y.z the plugin version the site reports
  --open <program>       start the program too; the sites stop when it exits
  --state <file>         where password, code and account list are kept (default build/demo-site-state.json)
  --sites N              N sites (1 to 50) on the ports from --port up
  --spike <factor>       yesterday's visits of the first site counted that many times over
  --down-after <minutes> the first site answers 503 after that long
While it runs, press Enter in this terminal for a fresh app code.`);
  process.exit(0);
}

const port = Number.parseInt(values.port, 10);
const seed = Number.parseInt(values.seed, 10);
const count = Number.parseInt(values.sites, 10);
const modelLatencyMs = Number.parseInt(values['model-latency'], 10);
const spike = values.spike === undefined ? null : Number(values.spike);
const downAfter = values['down-after'] === undefined ? null : Number(values['down-after']);
if (!Number.isInteger(port) || port < 0 || port > 65535 || !Number.isInteger(seed) || !(modelLatencyMs >= 0) ||
    (spike !== null && !(Number.isInteger(spike) && spike >= 0)) || (downAfter !== null && !(downAfter >= 0))) {
  console.error('demo: --port, --seed, --model-latency, --spike and --down-after take whole numbers');
  process.exit(2);
}
if (values.young !== undefined && !/^\d{4}-\d{2}-\d{2}$/.test(values.young)) {
  console.error('demo: --young takes a day as YYYY-MM-DD');
  process.exit(2);
}
if (!Number.isInteger(count) || count < 1 || count > 50 || (port > 0 && port + count - 1 > 65535)) {
  console.error('demo: --sites takes a whole number from 1 to 50 (ports from --port up)');
  process.exit(2);
}

const NAMES = ['Demo Shop', 'Demo Blog', 'Demo News', 'Demo Recipes', 'Demo Travel'];
const nameOf = (i) => NAMES[i] || `Demo Site ${i + 1}`;
const stateFileOf = (i) => (i === 0 ? values.state : values.state.replace(/(\.json)?$/, `-${i + 1}$1`));

let started = false;
const sites = [];

// Starts site i with what its state file kept; -> the site.
async function startOne(i) {
  const file = stateFileOf(i);
  const kept = loadDemoState(file);
  if (kept.warning) console.error(kept.warning);
  let site = null;
  let saveWarned = false;
  const save = () => {
    if (!site) return;
    try {
      saveDemoState(file, site);
    } catch (err) {
      if (!saveWarned) console.error(`demo: cannot keep the site's state in ${file} (${err.message})`);
      saveWarned = true;
    }
  };
  site = await startDemoSite({
    port: port === 0 ? 0 : port + i, seed: seed + i, label: nameOf(i), today: values.today, hostile: values.hostile,
    empty: values.empty, shop: i === 0 && !values['no-shop'], portTries: count > 1 ? 1 : 20, modelLatencyMs,
    ...toSiteOptions(kept.saved),
    ...(values['plugin-version'] ? { version: values['plugin-version'] } : {}),
    ...(values.young !== undefined && i === count - 1 ? { since: values.young } : {}),
    onOtp: (code) => { if (started) console.log(`New app code for ${nameOf(i)}: ${code}`); },
    onChange: save,
  });
  save();
  return site;
}

try {
  for (let i = 0; i < count; i++) sites.push(await startOne(i));
} catch (err) {
  console.error(`demo: could not start the site: ${err.message}`);
  await Promise.all(sites.map((s) => s.close()));
  process.exit(1);
}

sites.forEach((site, i) => {
  console.log(`${count > 1 ? `${nameOf(i)}: ` : ''}Veltrano demo site running at ${site.url}
  Site URL:              ${site.url}
  Username:              ${site.user}
  App code:              ${site.otp}   (one use, 15 minutes; press Enter here for a new one)
  Application password:  ${site.password}
  Page served by the site (nonce mode): ${site.appUrl}
  AI endpoint (AI Settings, provider "Custom", no key): ${site.model.endpoint}
  AI models:             ${site.model.models.join(', ')}`);
});
console.log('Press Enter for a fresh app code. Stop with Ctrl+C.');
started = true;
listenForCodeRequests(process.stdin, sites);

const [first] = sites;
if (spike !== null) {
  const today = first.today ?? new Date().toISOString().slice(0, 10);
  const day = new Date(Date.parse(`${today}T12:00:00Z`) - 86400000).toISOString().slice(0, 10);
  first.setSpike(day, spike);
  console.log(`Visits of ${day} are counted ${spike} times over.`);
}
if (downAfter !== null) {
  setTimeout(() => {
    // A server error rather than a dropped connection: with one site, no answer at all looks like
    // the computer being offline, which is never alerted about.
    first.setFault('*', { status: 503 });
    console.log('The first site now answers every request with 503 Service Unavailable.');
  }, downAfter * 60000).unref();
}

const stop = async (code) => {
  await Promise.all(sites.map((s) => s.close()));
  process.exit(code);
};

if (values.open) {
  const child = spawn(values.open, [], { stdio: 'inherit' });
  child.on('error', (err) => {
    console.error(`demo: could not start ${values.open}: ${err.message}`);
    stop(1);
  });
  child.on('exit', (code, signal) => stop(code ?? (signal ? 1 : 0)));
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => child.kill(sig));
} else {
  for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => stop(0));
}
