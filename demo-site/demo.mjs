#!/usr/bin/env node
// Starts the stand-in site for trying the dashboard by hand:
//   node demo-site/demo.mjs [--port 8787] [--seed 1] [--today YYYY-MM-DD] [--hostile] [--empty] [--no-shop]
//                           [--model-latency ms] [--plugin-version x.y.z] [--open <program>] [--state <file>]
// With --open the program is started too, and the site stops when the program exits.
// The site's password, one-time code and account list are kept in the state file (default
// build/demo-site-state.json) across runs, so the program reconnects to it the next time.
// The same address also answers as a chat-completions service for the AI assistant (no key needed).
import { spawn } from 'node:child_process';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { startDemoSite } from './index.mjs';
import { loadDemoState, saveDemoState, toSiteOptions } from './lib/demo-state.mjs';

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
    help: { type: 'boolean', short: 'h', default: false },
  },
});

if (values.help) {
  console.log('usage: node demo-site/demo.mjs [--port N] [--seed N] [--today YYYY-MM-DD] [--hostile] [--empty] [--no-shop] [--model-latency ms] [--plugin-version x.y.z] [--open <program>] [--state <file>]');
  process.exit(0);
}

const port = Number.parseInt(values.port, 10);
const seed = Number.parseInt(values.seed, 10);
const modelLatencyMs = Number.parseInt(values['model-latency'], 10);
if (!Number.isInteger(port) || port < 0 || port > 65535 || !Number.isInteger(seed) || !(modelLatencyMs >= 0)) {
  console.error('demo: --port, --seed and --model-latency take whole numbers');
  process.exit(2);
}

const kept = loadDemoState(values.state);
if (kept.warning) console.error(kept.warning);
let site;
let started = false;
let saveWarned = false;
const save = () => {
  if (!site) return;
  try {
    saveDemoState(values.state, site);
  } catch (err) {
    if (!saveWarned) console.error(`demo: cannot keep the site's state in ${values.state} (${err.message})`);
    saveWarned = true;
  }
};
try {
  site = await startDemoSite({
    port, seed, today: values.today, hostile: values.hostile, empty: values.empty, shop: !values['no-shop'], portTries: 20, modelLatencyMs,
    ...toSiteOptions(kept.saved),
    ...(values['plugin-version'] ? { version: values['plugin-version'] } : {}),
    onOtp: (code) => { if (started) console.log(`New app code: ${code}`); },
    onChange: save,
  });
  save();
} catch (err) {
  console.error(`demo: could not start the site: ${err.message}`);
  process.exit(1);
}

console.log(`Veltrano demo site running at ${site.url}
  Site URL:              ${site.url}
  Username:              ${site.user}
  App code:              ${site.otp}   (one use, 15 minutes; the next one is printed here)
  Application password:  ${site.password}
  Page served by the site (nonce mode): ${site.appUrl}
  AI endpoint (AI Settings, provider "Custom", no key): ${site.model.endpoint}
  AI models:             ${site.model.models.join(', ')}
Stop with Ctrl+C.`);
started = true;

const stop = async (code) => {
  await site.close();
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
