// Loopback servers and page setup shared by the release and offline tests.
//   const rig = useReleaseHarness({ archive: ['2.4.21'] });
//   test('…', async () => { await seedSite(rig.context, rig.site.base); const page = await rig.context.newPage(); … });
import { before, after, beforeEach, afterEach } from 'node:test';
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { launchBrowser, watchPageErrors, assertNoPageErrors } from './browser.mjs';
import { PAGE_DIR } from './page-server.mjs';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.png': 'image/png',
};

// The workers under test need their own servers: the worker file changes between releases, and
// the page server plays the archive's release folders and bundle lists.

async function listen(handler) {
  const server = http.createServer(handler);
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    server,
    base,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(() => done());
    }),
  };
}

function send(res, status, body, type, headers = {}) {
  res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
  res.end(status === 304 ? undefined : body);
}

// Serves the built page. `routes` answers chosen paths first: path -> (req, res) => void, such as
// `respond(status, body, type)` makes.
// Paths under /v/<version>/<channel>/ serve the same page files, as an archived release would.
export async function startPageServer({ archive = [] } = {}) {
  const routes = new Map();
  const requests = [];
  const srv = await listen(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push({ method: req.method, path });
    const route = routes.get(path);
    if (route) return route(req, res);
    let file = path === '/' ? '/index.html' : path;
    const folder = /^\/v\/(\d+\.\d+\.\d+)\/(stable|beta)\/(.*)$/.exec(file);
    if (folder) {
      if (!archive.includes(folder[1])) return send(res, 404, 'no such release', 'text/plain');
      file = '/' + (folder[3] || 'index.html');
    }
    const full = normalize(join(PAGE_DIR, file));
    if (!full.startsWith(PAGE_DIR + '/')) return send(res, 404, 'outside', 'text/plain');
    try {
      const body = await readFile(full);
      send(res, 200, req.method === 'HEAD' ? undefined : body, TYPES[extname(full)] || 'application/octet-stream');
    } catch {
      send(res, 404, 'not found', 'text/plain');
    }
  });
  return {
    ...srv, routes, requests,
    hits: (p) => requests.filter((r) => r.path === p).length,
    respond: (status, body, type = 'application/json') => (req, res) => send(res, status, body, type),
  };
}

// A stand-in plugin: `info` answers the version it is told, every other read a small envelope.
export async function startPluginSite({ version = '2.4.26', channel } = {}) {
  const site = { info: { version, channel }, routes: new Map(), requests: [] };
  const cors = {
    'Access-Control-Allow-Origin': '*',
    'Access-Control-Allow-Headers': 'Authorization, Accept, X-WP-Nonce, Content-Type',
    'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
  };
  const srv = await listen((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (req.method === 'OPTIONS') return send(res, 204, undefined, 'text/plain', cors);
    site.requests.push({ method: req.method, path: url.pathname, search: url.search });
    const route = site.routes.get(url.pathname);
    if (route) return route(req, res, cors);
    if (url.pathname === '/wp-json/vlt/v1/info') {
      return send(res, 200, JSON.stringify({ ok: true, data: site.info }), 'application/json', cors);
    }
    send(res, 200, JSON.stringify({ ok: true, data: {} }), 'application/json', cors);
  });
  Object.assign(site, srv, {
    hits: (p) => site.requests.filter((r) => r.path === p).length,
    respond: (status, body, type = 'application/json') => (req, res, headers) => send(res, status, body, type, headers),
  });
  return site;
}

// A stored, active site with credentials, so start-up shows the dashboard and checks the plugin.
export async function seedSite(context, siteBase, id = 's1') {
  const sites = [{ id, label: 'Stand-in', siteUrl: siteBase, appUrl: '', credentials: Buffer.from('admin:app pass').toString('base64') }];
  await context.addInitScript(([list, active]) => {
    // The script runs in every document of the context; a blank or error page has no storage to seed.
    if (!location.protocol.startsWith('http')) return;
    if (localStorage.getItem('vlt_sites') === null) {
      localStorage.setItem('vlt_sites', list);
      localStorage.setItem('vlt_active', active);
    }
  }, [JSON.stringify(sites), id]);
}

// Main-frame navigations (first load and every reload) of one page.
export function countNavigations(page) {
  const seen = [];
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) seen.push(new URL(frame.url()).pathname);
  });
  return seen;
}

// One browser per test file; a fresh page server, stand-in plugin and browser context per test.
// A file's own beforeEach hooks, registered after this call, run after these.
export function useReleaseHarness({ archive = [], site: siteOptions = {}, context: contextOptions = {} } = {}) {
  const rig = { browser: null, pageServer: null, site: null, context: null, errors: [] };
  before(async () => { rig.browser = await launchBrowser(); });
  after(async () => { await rig.browser?.close(); });
  beforeEach(async () => {
    rig.pageServer = await startPageServer({ archive });
    rig.site = await startPluginSite(siteOptions);
    rig.context = await rig.browser.newContext(contextOptions);
    rig.errors = watchPageErrors(rig.context);
  });
  // A test's own extra context reports its page errors into the same list.
  rig.newContext = async (options) => {
    const context = await rig.browser.newContext(options);
    watchPageErrors(context, rig.errors);
    return context;
  };
  afterEach(async () => {
    try {
      assertNoPageErrors(rig.errors);
    } finally {
      await rig.context?.close();
      await rig.site?.close();
      await rig.pageServer?.close();
    }
  });
  return rig;
}
