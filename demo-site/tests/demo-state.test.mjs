// `make demo` keeps its stand-in site across runs: the state file, and two real runs of demo.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadDemoState, saveDemoState, toSiteOptions, OTP_LIFETIME_MS } from '../lib/demo-state.mjs';

const DEMO = fileURLToPath(new URL('../demo.mjs', import.meta.url));
let dir;
before(() => { dir = mkdtempSync(join(tmpdir(), 'vlt-demo-state-')); });
after(() => rmSync(dir, { recursive: true, force: true }));

const SITE = {
  password: 'abcd EFGH ijkl MNOP qrst UVWX',
  otp: '123456',
  otpIssuedAt: 1_000_000,
  userSites: [{ id: 'a', label: 'Shop', siteUrl: 'http://127.0.0.1:8787' }],
};

test('kept state reads back as written, readable by its owner only', () => {
  const file = join(dir, 'nested', 'state.json');
  saveDemoState(file, SITE);
  assert.equal(statSync(file).mode & 0o777, 0o600);
  assert.deepEqual(loadDemoState(file), { saved: SITE, warning: null });
});

test('a missing file starts fresh quietly; a damaged one starts fresh with one warning line', () => {
  const cases = [
    { name: 'missing', text: null, warned: false },
    { name: 'not JSON', text: '{"password":', warned: true, reason: /damaged/ },
    { name: 'empty', text: '', warned: true },
    { name: 'a list', text: '[]', warned: true, reason: /not an object/ },
    { name: 'no password', text: JSON.stringify({ ...SITE, password: '' }), warned: true, reason: /password/ },
    { name: 'code not six digits', text: JSON.stringify({ ...SITE, otp: '12ab56' }), warned: true, reason: /code/ },
    { name: 'no issue time', text: JSON.stringify({ ...SITE, otpIssuedAt: 'soon' }), warned: true },
    { name: 'account list not a list', text: JSON.stringify({ ...SITE, userSites: { a: 1 } }), warned: true, reason: /account list/ },
    { name: 'account list of texts', text: JSON.stringify({ ...SITE, userSites: ['x'] }), warned: true },
  ];
  for (const c of cases) {
    const file = join(dir, `case-${c.name.replace(/\W+/g, '-')}.json`);
    if (c.text !== null) writeFileSync(file, c.text);
    const { saved, warning } = loadDemoState(file);
    assert.equal(saved, null, c.name);
    assert.equal(warning !== null, c.warned, c.name);
    if (warning) {
      assert.equal(warning.includes('\n'), false, c.name);
      assert.match(warning, /starting with a fresh site/, c.name);
      if (c.reason) assert.match(warning, c.reason, c.name);
    }
  }
});

test('the code is carried over only while it is still valid', () => {
  const cases = [
    { name: 'just issued', age: 0, code: true },
    { name: 'almost expired', age: OTP_LIFETIME_MS - 1, code: true },
    { name: 'expired', age: OTP_LIFETIME_MS, code: false },
    { name: 'issued in the future', age: -1, code: false },
  ];
  for (const c of cases) {
    const options = toSiteOptions(SITE, SITE.otpIssuedAt + c.age);
    assert.equal(options.password, SITE.password, c.name);
    assert.deepEqual(options.userSites, SITE.userSites, c.name);
    assert.equal(options.otp === SITE.otp, c.code, c.name);
  }
  assert.deepEqual(toSiteOptions(null), {});
});

// Starts demo.mjs on a free port; resolves with the child and its printed address and password.
function runDemo(stateFile) {
  const child = spawn(process.execPath, [DEMO, '--port', '0', '--state', stateFile], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  // The two streams arrive in either order: waits for standard error to say it.
  const stderrMatching = (re) => new Promise((done) => {
    const look = () => { if (re.test(err)) done(err); else child.stderr.once('data', () => setImmediate(look)); };
    look();
  });
  return new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error(`demo exited with ${code}: ${err}`)));
    child.stdout.on('data', (d) => {
      out += d;
      const url = /Site URL:\s+(\S+)/.exec(out);
      const password = /Application password:\s+(.+)\n/.exec(out);
      const otp = /App code:\s+(\d+)/.exec(out);
      if (url && password && otp) resolve({ child, url: url[1], password: password[1].trim(), otp: otp[1], stderrMatching });
    });
  });
}

function stop(child) {
  return new Promise((resolve) => {
    child.removeAllListeners('exit');
    child.on('exit', resolve);
    child.kill('SIGTERM');
  });
}

test('a second run keeps the password, the code and the account list of the first; a damaged file starts afresh', async () => {
  const file = join(dir, 'runs', 'demo-site-state.json');
  const first = await runDemo(file);
  const auth = { Authorization: 'Basic ' + Buffer.from(`admin:${first.password}`).toString('base64') };
  const list = [{ id: 'x1', label: 'Demo Shop', siteUrl: first.url }];
  const pushed = await fetch(first.url + '/wp-json/vlt/v1/user-settings', {
    method: 'POST', headers: { ...auth, 'Content-Type': 'application/json' }, body: JSON.stringify({ sites: list }),
  });
  assert.equal(pushed.status, 200);
  await stop(first.child);
  assert.equal(statSync(file).mode & 0o777, 0o600);

  const second = await runDemo(file);
  try {
    assert.equal(second.password, first.password);
    assert.equal(second.otp, first.otp);
    const res = await fetch(second.url + '/wp-json/vlt/v1/user-settings', { headers: auth });
    assert.equal(res.status, 200);
    assert.deepEqual((await res.json()).data.sites.map((s) => s.id), ['x1']);
  } finally {
    await stop(second.child);
  }

  writeFileSync(file, '{ damaged');
  const third = await runDemo(file);
  try {
    assert.notEqual(third.password, first.password);
    await third.stderrMatching(/damaged.*starting with a fresh site/);
    assert.equal(JSON.parse(readFileSync(file, 'utf8')).password, third.password);
  } finally {
    await stop(third.child);
  }
});
