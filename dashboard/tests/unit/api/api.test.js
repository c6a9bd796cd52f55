import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { FakeStorage } from '../helpers/fake-storage.js';
import { useStorage } from '../../../src/store/storage.js';
import { state, createState } from '../../../src/store/state.js';
import { apiGet, dcGet, dcSet } from '../../../src/api/cached-reads.js';
import {
  fetchExport, fetchPluginInfo, postOtp, readSiteList, pushSiteList, AuthError, HttpError, NoAnswer,
  NotJson, aiToolHeaders, postAiTool, READ_TIME_LIMIT_MS,
} from '../../../src/api/api.js';
import { ROW_CEILING } from '../../../src/api/api-url.js';
import { setConnBanner } from '../../../src/ui/screen.js';
import { each } from '../helpers/each.js';

const SITE = 'https://stats.example';
const BASE = `${SITE}/wp-json/vlt/v1/`;

// A scripted site: each URL answers from a queue of responses; every request is logged.
let routes;
let site; // the site every read here names
let sent;
let banners;
let online;
function reply(status, body, headers = {}) {
  return {
    status, ok: status >= 200 && status < 300, headers: new Headers(headers),
    json: async () => (typeof body === 'string' ? JSON.parse(body) : body),
  };
}
const noAnswer = () => { throw new TypeError('Failed to fetch'); };

beforeEach(() => {
  routes = {};
  sent = [];
  online = true;
  banners = { offline: { hidden: true }, down: { hidden: true }, name: { textContent: '' } };
  const ids = { 'vlt-banner-offline': banners.offline, 'vlt-banner-site-down': banners.down, 'vlt-banner-site-name': banners.name };
  globalThis.document = { getElementById: (id) => ids[id] || null };
  Object.defineProperty(globalThis, 'navigator', { value: { get onLine() { return online; } }, configurable: true });
  globalThis.fetch = async (url, init = {}) => {
    sent.push({ url, method: init.method || 'GET', headers: { ...init.headers }, body: init.body });
    const queue = routes[url];
    if (!queue || !queue.length) throw new Error('unexpected request ' + url);
    const next = queue.length > 1 ? queue.shift() : queue[0];
    return next();
  };
  useStorage(new FakeStorage());
  site = { id: 'stats', label: 'Stats', siteUrl: SITE, credentials: 'dTpw' };
  Object.assign(state, createState(), { sites: [site], activeId: site.id });
  globalThis.VLT_CONFIG = {};
});
afterEach(() => {
  delete globalThis.document;
  delete globalThis.VLT_CONFIG;
});

test('a good answer is unwrapped, kept in memory and on disk, and served from memory next time', async () => {
  routes[BASE + 'overview?period=7d'] = [() => reply(200, { ok: true, data: { pageviews: 9 } })];
  assert.deepEqual(await apiGet(site, 'overview', { period: '7d' }), { pageviews: 9 });
  assert.deepEqual(await apiGet(site, 'overview', { period: '7d' }), { pageviews: 9 });
  assert.equal(sent.length, 1, 'second read comes from memory');
  assert.deepEqual(sent[0].headers, { Accept: 'application/json', Authorization: 'Basic dTpw' });
  assert.deepEqual(dcGet(BASE + 'overview?period=7d'), { pageviews: 9 });
});

test('a null payload is not a cache hit', async () => {
  routes[BASE + 'pages'] = [() => reply(200, { ok: true, data: null })];
  assert.equal(await apiGet(site, 'pages'), null);
  assert.equal(await apiGet(site, 'pages'), null);
  assert.equal(sent.length, 2);
});

test('failure kinds: auth, HTTP status, bad JSON; none of them shows a banner', async () => {
  const cases = [
    { name: '401', answer: () => reply(401, {}), want: 'auth' },
    { name: '403 outside nonce mode', answer: () => reply(403, {}), want: 'auth' },
    { name: '500', answer: () => reply(500, {}), want: 'HTTP 500' },
    { name: 'not JSON', answer: () => reply(200, '<html>'), want: /JSON/ },
  ];
  await each(cases, async (c) => {
    state.cache = {};
    sent = [];
    routes[BASE + 'overview'] = [c.answer];
    await assert.rejects(apiGet(site, 'overview'), (err) => (c.want instanceof RegExp ? c.want.test(err.message) : err.message === c.want), c.name);
    assert.equal(sent.length, 1, c.name + ': one request only');
    assert.equal(state.connState, 'online', c.name);
    assert.equal(banners.down.hidden, true, c.name);
  });
});

test('403 in nonce mode: one nonce refresh, the repeat carries the fresh nonce', async () => {
  globalThis.VLT_CONFIG = { autoSiteUrl: SITE, nonce: 'old' };
  site.credentials = '';
  const url = BASE + 'overview?period=30d';
  routes[url] = [() => reply(403, {}), () => reply(200, { ok: true, data: { sessions: 4 } })];
  routes[SITE + '/wp-json/'] = [() => reply(200, { nonce: 'fresh' })];
  assert.deepEqual(await apiGet(site, 'overview', { period: '30d' }), { sessions: 4 });
  assert.deepEqual(sent.map((r) => [r.url, r.headers['X-WP-Nonce']]), [
    [url, 'old'], [SITE + '/wp-json/', undefined], [url, 'fresh'],
  ]);
  assert.equal(globalThis.VLT_CONFIG.nonce, 'fresh');

  const repeats = [
    { name: 'repeat refused', second: () => reply(403, {}), want: 'auth' },
    { name: 'repeat fails otherwise', second: () => reply(502, {}), want: 'HTTP 502' },
  ];
  await each(repeats, async (c) => {
    state.cache = {};
    useStorage(new FakeStorage()); // no stored copy: a server error is passed on
    routes[url] = [() => reply(403, {}), c.second];
    await assert.rejects(apiGet(site, 'overview', { period: '30d' }), { message: c.want }, c.name);
  });
});

test('no answer: site-down banner with the host name, stale data served from memory or disk', async () => {
  const url = BASE + 'overview?period=7d';
  routes[url] = [() => reply(200, { ok: true, data: { pageviews: 1 } }), noAnswer];
  await apiGet(site, 'overview', { period: '7d' });
  state.cache = {}; // as after a refresh tick
  assert.deepEqual(await apiGet(site, 'overview', { period: '7d' }), { pageviews: 1 });
  assert.equal(state.connState, 'site-down');
  assert.equal(banners.down.hidden, false);
  assert.equal(banners.offline.hidden, true);
  assert.equal(banners.name.textContent, 'stats.example');

  routes[url] = [() => reply(200, { ok: true, data: { pageviews: 2 } })];
  state.cache = {};
  await apiGet(site, 'overview', { period: '7d' });
  assert.equal(state.connState, 'online', 'a good read ends site-down');
  assert.equal(banners.down.hidden, true);
});

test('site-down ends with a good answer to a read sent after the failure, not to one sent before it', async () => {
  let answerEarly;
  routes[BASE + 'overview?period=7d'] = [() => new Promise((resolve) => { answerEarly = () => resolve(reply(200, { ok: true, data: { pageviews: 1 } })); })];
  routes[BASE + 'pages'] = [noAnswer];
  routes[BASE + 'referrers'] = [() => reply(200, { ok: true, data: [] })];
  const early = apiGet(site, 'overview', { period: '7d' });
  await assert.rejects(apiGet(site, 'pages'), NoAnswer);
  answerEarly();
  assert.deepEqual(await early, { pageviews: 1 });
  assert.equal(state.connState, 'site-down', 'answered after the failure, sent before it');
  assert.equal(banners.down.hidden, false);
  await apiGet(site, 'referrers');
  assert.equal(state.connState, 'online', 'sent after the failure');
  assert.equal(banners.down.hidden, true);
});

test('no answer while offline: offline banner; nothing stored: the failure is passed on; a good read keeps offline', async () => {
  online = false;
  routes[BASE + 'referrers'] = [noAnswer];
  await assert.rejects(apiGet(site, 'referrers'), TypeError);
  assert.equal(state.connState, 'offline');
  assert.equal(banners.offline.hidden, false);
  routes[BASE + 'referrers'] = [() => reply(200, { ok: true, data: [] })];
  online = true;
  await apiGet(site, 'referrers');
  assert.equal(state.connState, 'offline', 'only the online event ends offline');
});

test('nonce refresh that gets no answer counts as no answer', async () => {
  globalThis.VLT_CONFIG = { autoSiteUrl: SITE, nonce: 'old' };
  const url = BASE + 'clicks';
  routes[url] = [() => reply(200, { ok: true, data: { n: 1 } })];
  await apiGet(site, 'clicks');
  state.cache = {};
  routes[url] = [() => reply(403, {})];
  routes[SITE + '/wp-json/'] = [noAnswer];
  assert.deepEqual(await apiGet(site, 'clicks'), { n: 1 });
  assert.equal(state.connState, 'site-down');
});

// Every function that asks a site, with the URL it asks.
const DOORS = [
  { name: 'statistics read', url: BASE + 'overview', call: () => apiGet(site, 'overview'), refusal: true },
  { name: 'export file', url: BASE + 'export?format=csv', call: () => fetchExport(site, BASE + 'export?format=csv'), refusal: true },
  { name: 'plugin info', url: BASE + 'info', call: () => fetchPluginInfo(site), refusal: false },
  { name: 'one-time code', url: BASE + 'verify-otp', call: () => postOtp(SITE + '/', '123456'), refusal: false },
  { name: 'account site list', url: BASE + 'user-settings', call: () => readSiteList(site), refusal: true },
];

test('every request checks the status before the body: an HTML error page is an HttpError, never a parser error', async () => {
  await each(DOORS, async (c) => {
    routes[c.url] = [() => reply(502, '<html>Bad gateway</html>')];
    await assert.rejects(c.call(), (err) => err instanceof HttpError && err.status === 502 && err.message === 'HTTP 502' && !err.body);
  });
});

test('401 and 403 are refused credentials where credentials are sent; elsewhere the refusal and its JSON pass on', async () => {
  const refusal = { code: 'vlt_invalid_otp', message: 'Invalid code.', data: { status: 403 } };
  await each(DOORS, async (c) => {
    for (const status of [401, 403]) {
      routes[c.url] = [() => reply(status, refusal)];
      const want = c.refusal ? AuthError : HttpError;
      await assert.rejects(c.call(), (err) => err instanceof want && err.status === status, `${c.name} ${status}`);
    }
  });
  routes[BASE + 'verify-otp'] = [() => reply(400, refusal)];
  await assert.rejects(postOtp(SITE, '000000'), (err) => err instanceof HttpError && err.body.message === 'Invalid code.');
});

test('no answer is a NoAnswer; a good answer that is not JSON keeps the parser\'s message', async () => {
  await each(DOORS.filter((c) => c.name !== 'statistics read'), async (c) => {
    routes[c.url] = [noAnswer];
    await assert.rejects(c.call(), NoAnswer, c.name);
    if (c.name === 'export file') return; // the export's body is read by its caller
    routes[c.url] = [() => reply(200, '<html>')];
    await assert.rejects(c.call(), (err) => err instanceof SyntaxError && /JSON/.test(err.message), c.name);
  });
});

test('the code check and the plugin info go without credentials; the list push with each site\'s own', async () => {
  routes[BASE + 'verify-otp'] = [() => reply(200, { data: { verified: true } })];
  routes[BASE + 'info'] = [() => reply(200, { data: { version: '2.4.26' } })];
  await postOtp(SITE + '/', '123456');
  await fetchPluginInfo(site);
  assert.deepEqual(sent.map((r) => [r.method, r.headers.Authorization]), [['POST', undefined], ['GET', undefined]]);
  assert.equal(sent[0].body, '{"otp":"123456"}');

  sent = [];
  const other = 'https://other.example';
  routes[`${other}/wp-json/vlt/v1/user-settings`] = [() => reply(200, {})];
  const entries = [{ id: 'a', label: 'A', siteUrl: SITE, appUrl: '' }];
  await pushSiteList({ siteUrl: other, credentials: 'b3RoZXI=' }, entries);
  await pushSiteList({ siteUrl: 'https://none.example', credentials: '' }, entries);
  assert.deepEqual(sent.map((r) => [r.method, r.url, r.headers.Authorization, r.headers['Content-Type'], r.body]), [
    ['POST', `${other}/wp-json/vlt/v1/user-settings`, 'Basic b3RoZXI=', 'application/json', JSON.stringify({ sites: entries })],
  ], 'a site without credentials is skipped');
});

test('a server error or an unreadable body with a stored copy: the copy and the site-down banner; 401 stays auth', async () => {
  const url = BASE + 'overview?period=7d';
  await each([
    { name: '500', answer: () => reply(500, {}) },
    { name: '503 HTML page', answer: () => reply(503, '<html>') },
    { name: 'not JSON', answer: () => reply(200, '<html>') },
  ], async (c) => {
    setConnBanner(null);
    state.cache = {};
    routes[url] = [() => reply(200, { ok: true, data: { pageviews: 7 } }), c.answer];
    await apiGet(site, 'overview', { period: '7d' });
    state.cache = {};
    assert.deepEqual(await apiGet(site, 'overview', { period: '7d' }), { pageviews: 7 });
    assert.equal(state.connState, 'site-down');
    assert.equal(banners.down.hidden, false);
  });
  setConnBanner(null);
  routes[url] = [() => reply(401, {})];
  state.cache = {};
  await assert.rejects(apiGet(site, 'overview', { period: '7d' }), AuthError);
  routes[url] = [() => reply(404, {})];
  await assert.rejects(apiGet(site, 'overview', { period: '7d' }), { message: 'HTTP 404' }, 'a 4xx is not site trouble');
  assert.equal(state.connState, 'online');
});

test('a read that takes longer than the time limit counts as no answer, and its request is cancelled', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  let signal;
  globalThis.fetch = (url, init) => {
    signal = init.signal;
    return new Promise((resolve, reject) => signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
  };
  dcSet(BASE + 'pages?limit=5', { pages: [{ page: '/', views: 1 }] });
  const read = apiGet(site, 'pages', { limit: 5 });
  t.mock.timers.tick(READ_TIME_LIMIT_MS - 1);
  assert.equal(signal.aborted, false);
  t.mock.timers.tick(1);
  assert.deepEqual(await read, { pages: [{ page: '/', views: 1 }] });
  assert.equal(signal.aborted, true);
  assert.equal(state.connState, 'site-down');
  const bare = apiGet(site, 'referrers', { limit: 5 });
  t.mock.timers.tick(READ_TIME_LIMIT_MS);
  await assert.rejects(bare, NoAnswer);
});

test('lists are cut to the limit asked for, and to the ceiling without one, before anything is kept', async () => {
  const many = (n) => Array.from({ length: n }, (_, i) => ({ page: '/' + i, views: n - i }));
  routes[BASE + 'pages?period=7d&limit=5'] = [() => reply(200, { ok: true, data: { pages: many(100000), total: 100000 } })];
  const top = await apiGet(site, 'pages', { period: '7d', limit: 5 });
  assert.deepEqual(top.pages.map((p) => p.page), ['/0', '/1', '/2', '/3', '/4']);
  assert.equal(top.total, 100000, 'other members untouched');
  assert.equal(dcGet(BASE + 'pages?period=7d&limit=5').pages.length, 5);
  routes[BASE + 'user-flow'] = [() => reply(200, { ok: true, data: { steps: { 1: many(5000) }, links: many(3) } })];
  const flow = await apiGet(site, 'user-flow');
  assert.equal(flow.steps[1].length, ROW_CEILING);
  assert.equal(flow.links.length, 3);
});

test('AI tool posts: the site\'s headers with a JSON body, any status read as JSON, typed failures', async () => {
  const url = BASE + 'ai/tool';
  const headers = aiToolHeaders(site);
  assert.deepEqual(headers, { Accept: 'application/json', Authorization: 'Basic dTpw', 'Content-Type': 'application/json' });
  routes[url] = [() => reply(403, { code: 'rest_forbidden' }), () => reply(200, '<html>'), noAnswer];
  const body = { tool: 'pages', params: { period: 'custom', limit: 10 } };
  assert.deepEqual(await postAiTool(SITE, headers, body), { code: 'rest_forbidden' });
  await assert.rejects(postAiTool(SITE, headers, body), NotJson);
  await assert.rejects(postAiTool(SITE, headers, body), NoAnswer);
  assert.deepEqual(sent[0], { url, method: 'POST', headers, body: JSON.stringify(body) });
  assert.equal(banners.down.hidden, true, 'no banner for the chat\'s own requests');
});

test('AI tool posts check the status first: an unsuccessful answer without JSON is an HttpError, not a parser error', async () => {
  const url = BASE + 'ai/tool';
  await each([
    { name: 'gateway page', answer: () => reply(502, '<html>Bad gateway</html>'), status: 502 },
    { name: 'proxy refusal page', answer: () => reply(403, '<html>Forbidden</html>'), status: 403 },
  ], async (c) => {
    routes[url] = [c.answer];
    await assert.rejects(postAiTool(SITE, aiToolHeaders(site), { tool: 'pages' }),
      (err) => err instanceof HttpError && err.status === c.status && !err.body, c.name);
  });
});

test('nonce mode: every request to the serving site takes the nonce its answer hands on, and the next goes with it', async () => {
  globalThis.VLT_CONFIG = { autoSiteUrl: SITE, nonce: 'n0' };
  site.credentials = '';
  const chatHeaders = aiToolHeaders(site); // taken when the chat was drawn, before any renewal
  const doors = [
    { name: 'statistics read', url: BASE + 'overview', call: () => apiGet(site, 'overview') },
    { name: 'export file', url: BASE + 'export?format=csv', call: () => fetchExport(site, BASE + 'export?format=csv') },
    { name: 'account site list', url: BASE + 'user-settings', call: () => readSiteList(site) },
    { name: 'list push', url: BASE + 'user-settings', call: () => pushSiteList({ siteUrl: SITE, credentials: '' }, []) },
    { name: 'AI tool', url: BASE + 'ai/tool', call: () => postAiTool(SITE, chatHeaders, { tool: 'pages' }) },
    { name: 'plugin info', url: BASE + 'info', call: () => fetchPluginInfo(site) },
  ];
  await each(doors, async (c, i) => {
    sent = [];
    routes[c.url] = [() => reply(200, { ok: true, data: {} }, { 'X-WP-Nonce': `n${i + 1}` })];
    await c.call();
    if (c.name !== 'plugin info') assert.equal(sent[0].headers['X-WP-Nonce'], `n${i}`, 'sent with the nonce the last answer gave');
    assert.equal(globalThis.VLT_CONFIG.nonce, `n${i + 1}`);
  });

  const other = 'https://other.example';
  routes[`${other}/wp-json/vlt/v1/user-settings`] = [() => reply(200, {}, { 'X-WP-Nonce': 'forged' })];
  await pushSiteList({ siteUrl: other, credentials: 'b3RoZXI=' }, []);
  routes[BASE + 'pages'] = [() => reply(403, {}, { 'X-WP-Nonce': 'refused' })];
  routes[SITE + '/wp-json/'] = [() => reply(200, {})];
  await assert.rejects(apiGet(site, 'pages'), AuthError);
  assert.equal(globalThis.VLT_CONFIG.nonce, `n${doors.length}`, 'neither another site\'s header nor a refusal\'s');
});
