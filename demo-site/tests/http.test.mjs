// The stand-in over HTTP: logins, the one-time code, CORS, fault switches and the request log.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startDemoSite } from '../index.mjs';

let site;
before(async () => { site = await startDemoSite({ seed: 5, today: '2026-12-01', pageDir: null }); });
after(() => site.close());
beforeEach(() => site.reset());

const basic = (user, password) => `Basic ${Buffer.from(`${user}:${password}`).toString('base64')}`;
const get = (endpoint, headers = {}, signal = undefined) => fetch(site.apiUrl + endpoint, { headers, signal });
const post = (endpoint, body, headers = {}) => fetch(site.apiUrl + endpoint, {
  method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: typeof body === 'string' ? body : JSON.stringify(body),
});

test('who may read statistics', async () => {
  const cases = [
    { name: 'no credentials', headers: () => ({}), status: 401, code: 'rest_forbidden' },
    { name: 'right password', headers: () => ({ Authorization: basic(site.user, site.password) }), status: 200 },
    { name: 'password without its spaces', headers: () => ({ Authorization: basic(site.user, site.password.replace(/ /g, '')) }), status: 200 },
    { name: 'wrong password', headers: () => ({ Authorization: basic(site.user, 'aaaa bbbb cccc dddd eeee ffff') }), status: 401, code: 'incorrect_password' },
    { name: 'wrong user', headers: () => ({ Authorization: basic('editor', site.password) }), status: 401, code: 'invalid_username' },
    { name: 'not Basic', headers: () => ({ Authorization: 'Bearer x' }), status: 401, code: 'rest_not_logged_in' },
    // WordPress checks a nonce that comes without a login against nobody's session: 403.
    { name: 'nonce without the login cookie', headers: () => ({ 'X-WP-Nonce': site.nonce }), status: 403, code: 'rest_cookie_invalid_nonce' },
  ];
  for (const c of cases) {
    const res = await get('overview?period=7d', c.headers());
    assert.equal(res.status, c.status, c.name);
    const body = await res.json();
    if (c.code) assert.equal(body.code, c.code, c.name);
    else assert.equal(body.ok, true, c.name);
  }
});

test('the page served by the site logs in with cookie and nonce; a stale nonce gets 403 and /wp-json/ the new one', async () => {
  site.reset({ pageDir: new URL('./fixtures/page/', import.meta.url).pathname });
  const page = await fetch(site.appUrl);
  assert.equal(page.status, 200);
  const html = await page.text();
  assert.match(html, /<script src="vlt-site-config.js"><\/script>\n<script src="config.js">/);
  const cookie = page.headers.get('set-cookie').split(';')[0];
  const config = await (await fetch(`${site.appUrl}vlt-site-config.js`, { headers: { cookie } })).text();
  assert.ok(config.includes(`"nonce":"${site.nonce}"`));
  assert.ok(config.includes(`"autoSiteUrl":"${site.url}"`));
  const anonymousConfig = await (await fetch(`${site.appUrl}vlt-site-config.js`)).text();
  assert.ok(!anonymousConfig.includes('nonce'));

  const old = site.nonce;
  assert.equal((await get('overview', { cookie, 'X-WP-Nonce': old })).status, 200);
  site.rotateNonce();
  const stale = await get('overview', { cookie, 'X-WP-Nonce': old });
  assert.equal(stale.status, 403);
  assert.equal((await stale.json()).code, 'rest_cookie_invalid_nonce');
  const index = await (await fetch(`${site.url}/wp-json/`, { headers: { cookie } })).json();
  assert.equal(index.nonce, site.nonce);
  assert.equal((await (await fetch(`${site.url}/wp-json/`)).json()).nonce, undefined);
});

test('like WordPress, a nonce lives one to two half-lifetimes, each answer it authenticates carries the current one, and a logout ends it', async () => {
  let now = 1_000_000_000_000;
  site.reset({ pageDir: new URL('./fixtures/page/', import.meta.url).pathname, nonceLifetimeMs: 60_000, indexNonce: false, now: () => now });
  const cookie = (await fetch(site.appUrl)).headers.get('set-cookie').split(';')[0];
  const read = (nonce, endpoint = 'overview') => get(endpoint, { cookie, 'X-WP-Nonce': nonce });
  const first = site.nonce;

  const fresh = await read(first);
  assert.equal(fresh.headers.get('x-wp-nonce'), first);
  now += 30_000;
  const second = site.nonce;
  assert.notEqual(second, first);
  const aged = await read(first);
  assert.equal(aged.status, 200, 'still inside its lifetime');
  assert.equal(aged.headers.get('x-wp-nonce'), second, 'the answer hands on the current nonce');
  assert.equal((await read(first, 'info')).headers.get('x-wp-nonce'), second, 'also where no login is needed');
  now += 30_000;
  const dead = await read(first);
  assert.equal(dead.status, 403);
  assert.equal(dead.headers.get('x-wp-nonce'), null);
  assert.equal((await read(first, 'info')).status, 403, 'a stale nonce is refused everywhere');
  assert.equal((await read(second)).status, 200);
  assert.equal((await fetch(`${site.url}/wp-json/`, { headers: { cookie } }).then((r) => r.json())).nonce, undefined,
    'the index like core\'s: no nonce');
  assert.equal((await get('overview', { 'X-WP-Nonce': second })).headers.get('x-wp-nonce'), null);

  site.logOut();
  const out = await read(second);
  assert.equal(out.status, 403);
  assert.equal(out.headers.get('x-wp-nonce'), null);
});

test('a label holding markup cannot end the configuration script', async () => {
  site.reset({ label: '</script><script>alert(1)</script>', pageDir: null });
  const config = await (await fetch(`${site.appUrl}vlt-site-config.js`)).text();
  assert.ok(!config.includes('</script>'));
  const value = new Function('window', `${config}; return window.VLT_CONFIG;`)({});
  assert.equal(value.autoLabel, '</script><script>alert(1)</script>');
});

test('verify-otp answers', async () => {
  const first = site.otp;
  const wrong = first === '000000' ? '111111' : '000000';
  const cases = [
    { name: 'not JSON', body: '{otp', status: 400, code: 'rest_invalid_json' },
    { name: 'no code', body: {}, status: 400, code: 'rest_missing_callback_param' },
    { name: 'wrong code', body: { otp: wrong }, status: 400, code: 'vlt_invalid_otp' },
    { name: 'right code', body: { otp: first }, status: 200 },
    { name: 'the same code again', body: { otp: first }, status: 400, code: 'vlt_invalid_otp' },
  ];
  for (const c of cases) {
    const res = await post('verify-otp', c.body);
    const body = await res.json();
    assert.equal(res.status, c.status, c.name);
    if (c.code) {
      assert.equal(body.code, c.code, c.name);
      assert.ok(body.message, c.name);
      assert.equal(body.data.verified, undefined, c.name);
    } else {
      assert.deepEqual(body.data, { verified: true, site_url: site.url, username: 'admin', site_label: 'Demo Shop' }, c.name);
    }
  }
});

test('five wrong guesses burn the code; an old code expires', async () => {
  const code = site.otp;
  for (let i = 0; i < 5; i++) await post('verify-otp', { otp: code === '000000' ? '111111' : '000000' });
  assert.notEqual(site.otp, code);
  let now = 0;
  site.reset({ now: () => now, otp: '424242' });
  now = 15 * 60 * 1000 + 1;
  const res = await post('verify-otp', { otp: '424242' });
  const body = await res.json();
  assert.equal(body.code, 'vlt_otp_expired');
  assert.doesNotMatch(body.message, /profile/, 'the stand-in has no profile page to send anyone to');
  assert.notEqual(site.otp, '424242', 'a fresh code is there at once');
  assert.equal((await post('verify-otp', { otp: site.otp })).status, 200, 'and it works');
});

test('Enter in the demo\'s terminal gives every site a fresh code; other lines are ignored', async () => {
  const { PassThrough } = await import('node:stream');
  const { listenForCodeRequests } = await import('../lib/code-requests.mjs');
  const issued = [];
  const sites = [{ issueOtp: () => issued.push('a') }, { issueOtp: () => issued.push('b') }];
  const input = new PassThrough();
  const stop = listenForCodeRequests(input, sites);
  const seen = (n) => new Promise((resolve) => { const tick = () => (issued.length >= n ? resolve() : setImmediate(tick)); tick(); });
  input.write('\n');
  await seen(2);
  input.write('hello\nN\n');
  await seen(4);
  stop();
  assert.deepEqual(issued, ['a', 'b', 'a', 'b']);
});

test('cross-origin answers for the desktop shell and loopback pages only', async () => {
  const cases = [
    { origin: 'veltrano://localhost', allowed: true },
    { origin: 'http://127.0.0.1:8080', allowed: true },
    { origin: 'http://localhost:5173', allowed: true },
    { origin: 'https://evil.example', allowed: false },
    { origin: 'http://127.0.0.1.evil.example', allowed: false },
  ];
  for (const c of cases) {
    const pre = await fetch(site.apiUrl + 'overview', {
      method: 'OPTIONS',
      headers: { Origin: c.origin, 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'authorization,x-wp-nonce' },
    });
    assert.equal(pre.status, 204, c.origin);
    assert.equal(pre.headers.get('access-control-allow-origin'), c.allowed ? c.origin : null, c.origin);
    assert.match(pre.headers.get('access-control-allow-headers'), /Authorization.*X-WP-Nonce/);
  }
  assert.equal(site.requests.length, 0, 'preflights are logged apart');
  assert.equal(site.preflights.length, cases.length);
});

test('fault switches', async () => {
  const auth = { Authorization: basic(site.user, site.password) };
  site.setFault('pages', { status: 500 });
  site.setFault('referrers', { notJson: true });
  site.setFault('audience', { drop: true });
  site.setFault('behavior', { status: 403, times: 1 });
  const pages = await get('pages', auth);
  assert.equal(pages.status, 500);
  assert.equal((await pages.json()).code, 'internal_server_error');
  const referrers = await get('referrers', auth);
  assert.equal(referrers.status, 200);
  await assert.rejects(referrers.clone().json());
  await assert.rejects(get('audience', auth), TypeError);
  assert.equal((await get('behavior', auth)).status, 403);
  assert.equal((await get('behavior', auth)).status, 200, 'times: 1 ends after one request');
  assert.equal((await get('overview', auth)).status, 200, 'other endpoints unaffected');

  site.setFault('campaigns', { stall: true, times: 1 });
  const asked = site.waitForRequest('campaigns');
  const giveUp = new AbortController();
  let settled = false;
  const stalled = get('campaigns', auth, giveUp.signal).finally(() => { settled = true; });
  await asked;
  assert.equal((await get('overview', auth)).status, 200, 'the site answers others meanwhile');
  assert.equal(settled, false, 'a stalled request gets no answer');
  giveUp.abort();
  await assert.rejects(stalled, { name: 'AbortError' });
  assert.equal((await get('campaigns', auth)).status, 200, 'the stall ends with its one request');

  site.setFault('*', { status: 503 });
  assert.equal((await get('info')).status, 503);
  assert.equal((await fetch(`${site.url}/wp-json/`)).status, 503);
  site.clearFault('*');
  assert.equal((await get('info')).status, 200);
});

test('overrides, routes and the request log', async () => {
  const auth = { Authorization: basic(site.user, site.password) };
  site.setData('overview', { pageviews: 1 });
  assert.deepEqual(await (await get('overview?period=7d', auth)).json(), { ok: true, data: { pageviews: 1 } });
  assert.equal((await get('overview')).status, 401, 'overrides still need a login');

  site.setRoute('info', (req, res) => { res.writeHead(200, { 'Content-Type': 'application/json' }); res.end('{"version":"9.9.9"}'); });
  assert.deepEqual(await (await get('info')).json(), { version: '9.9.9' });

  const waiting = site.waitForRequest('pages');
  await get('pages?period=30d&limit=5&sort=views', auth);
  const seen = await waiting;
  assert.deepEqual(seen.params, [['period', '30d'], ['limit', '5'], ['sort', 'views']]);
  assert.equal(seen.headers.authorization, auth.Authorization);
  assert.equal((await site.waitForRequest('pages', { includePast: true })).search, '?period=30d&limit=5&sort=views');
  await assert.rejects(site.waitForRequest('campaigns', { timeout: 50 }), /no request matching campaigns/);
});

test('user-settings keeps only the synced fields', async () => {
  const auth = { Authorization: basic(site.user, site.password), 'Content-Type': 'application/json' };
  const sent = { sites: [{ id: 'a', label: 'A', siteUrl: 'https://a.example', appUrl: '', credentials: 'c2VjcmV0' }] };
  assert.equal((await post('user-settings', sent, auth)).status, 200);
  assert.deepEqual(site.userSites, [{ id: 'a', label: 'A', siteUrl: 'https://a.example', appUrl: '' }]);
  assert.deepEqual((await (await get('user-settings', auth)).json()).data.sites, site.userSites);
  for (const bad of [{}, { sites: 'x' }, { sites: [null] }, { sites: [{ id: 7 }] }]) {
    assert.equal((await post('user-settings', bad, auth)).status, 400, JSON.stringify(bad));
  }
  assert.equal((await post('user-settings', sent)).status, 401);
});

test('export in both formats; spreadsheet formulas are defused', async () => {
  site.reset({ pageDir: null });
  const auth = { Authorization: basic(site.user, site.password) };
  const csv = await get('export?format=csv&period=7d&data_type=sessions', auth);
  assert.match(csv.headers.get('content-type'), /^text\/csv/);
  const lines = (await csv.text()).trim().split('\r\n');
  assert.match(lines[0], /^date,time,session_id,entry_page/);
  const json = await (await get('export?format=json&period=7d&data_type=sessions', auth)).json();
  assert.equal(json.ok, true);
  assert.equal(json.data.length, lines.length - 1);
  assert.equal((await get('export?format=xml&period=7d&data_type=sessions', auth)).status, 400);
  const { csvCell } = await import('../data/export.mjs');
  const cells = [['=HYPERLINK("x")', '"\'=HYPERLINK(""x"")"'], ['-2+3', "'-2+3"], ['/a,b', '"/a,b"'], [-5, '-5'], ['plain', 'plain']];
  for (const [input, want] of cells) assert.equal(csvCell(input), want, String(input));
});

test('ai/tool answers a tool payload in the envelope', async () => {
  const auth = { Authorization: basic(site.user, site.password) };
  const res = await post('ai/tool', { tool: 'audience', params: { period: '7d', limit: 5 } }, auth);
  const body = await res.json();
  assert.equal(body.data.tool, 'audience');
  assert.ok(body.data.data.browser_labels.length <= 5 && body.data.data.browser_labels[0].count > 0);
  const pages = await (await post('ai/tool', { tool: 'pages', params: { period: '7d', limit: 3 } }, auth)).json();
  assert.equal(pages.data.data.length, 3);
  assert.equal((await post('ai/tool', { tool: 'shell', params: {} }, auth)).status, 400);
});
