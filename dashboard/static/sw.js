// Offline worker: keeps the page files and the plugin's answers in Cache Storage.
// A worker inside a version folder (/v/2.4.15/stable/sw.js) is immutable: its files never change,
// so it serves them cache first and keeps the caches of other version folders.

const ROOT_CACHE = 'vlt-__VLT_VERSION_DASHED__'; // the build writes the release in, so each release's root worker counts as new

const SHELL_ASSETS = [
  './index.html', './config.js', './app.js', './app.css', './manifest.json', './chart.min.js', './sw-init.js',
];
const SHELL_NAMES = SHELL_ASSETS.map((a) => a.slice(2));

const folderVersion = /\/(\d+\.\d+\.\d+)\//.exec(new URL(self.location.href).pathname);
const IMMUTABLE = folderVersion !== null;
const CACHE = IMMUTABLE ? 'vlt-v' + folderVersion[1].replace(/\./g, '-') : ROOT_CACHE;

function isShellAsset(pathname) {
  return SHELL_NAMES.some((name) => pathname.endsWith(name));
}

function keepCache(name) {
  return name === CACHE || (IMMUTABLE && /^vlt-v\d/.test(name));
}

// Not awaited: a failed write only means the next offline read has nothing to fall back on.
function store(request, response) {
  if (response.status !== 200) return;
  const copy = response.clone();
  caches.open(CACHE).then((cache) => cache.put(request, copy)).catch(() => {});
}

async function networkFirst(request) {
  try {
    const response = await fetch(request);
    store(request, response);
    return response;
  } catch (err) {
    const cached = await caches.match(request, { cacheName: CACHE });
    if (cached) return cached;
    throw err;
  }
}

async function cacheFirst(request) {
  const cached = await caches.match(request, { cacheName: CACHE });
  if (cached) return cached;
  const response = await fetch(request);
  store(request, response);
  return response;
}

self.addEventListener('install', (event) => {
  self.skipWaiting();
  // Past the HTTP cache: an update must not install yesterday's files.
  const requests = SHELL_ASSETS.map((url) => new Request(url, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => !keepCache(n)).map((n) => caches.delete(n)));
    await self.clients.claim();
    const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    for (const client of windows) client.postMessage({ type: 'SW_ACTIVATED' });
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const { pathname } = new URL(request.url);
  if (pathname.includes('/wp-json/')) {
    event.respondWith(networkFirst(request));
  } else if (isShellAsset(pathname)) {
    event.respondWith(IMMUTABLE ? cacheFirst(request) : networkFirst(request));
  }
});
