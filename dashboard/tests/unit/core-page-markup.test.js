import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const read = (name) => readFileSync(new URL(`../../static/${name}`, import.meta.url), 'utf8');
const ids = (html) => [...html.matchAll(/\sid="([^"]+)"/g)].map((m) => m[1]);
const main = read('index.html');

const VIEWS = ['overview', 'pages', 'audience', 'referrers', 'campaigns', 'behavior', 'user-flow', 'clicks',
  'heatmap', 'export', 'woocommerce', 'install', 'ai-settings', 'ai-chat'];
const NAV = ['overview', 'pages', 'audience', 'referrers', 'behavior', 'woocommerce', 'campaigns', 'user-flow',
  'clicks', 'heatmap', 'export', 'install', 'ai-settings', 'ai-chat'];

test('index.html: view containers and navigation entries in their orders, scripts in order, no inline script', () => {
  assert.deepEqual(ids(main).filter((id) => id.startsWith('vlt-view-') && id !== 'vlt-view-title').map((id) => id.slice(9)), VIEWS);
  assert.deepEqual([...main.matchAll(/class="vlt-nav-link[^"]*" data-view="([^"]+)"/g)].map((m) => m[1]), NAV);
  assert.deepEqual([...main.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]),
    ['./chart.min.js', 'config.js', 'app.js', 'sw-init.js']);
  assert.equal(/<script(?![^>]*\ssrc=)/.test(main), false, 'no inline script');
  assert.equal(/\son[a-z]+="/.test(main), false, 'no inline event handler');
  const dupes = ids(main).filter((id, i, all) => all.indexOf(id) !== i);
  assert.deepEqual(dupes, []);
});

test('variants: same ids as index.html except the AI views and the desktop install blocks', () => {
  const dropped = ['vlt-view-ai-settings', 'vlt-view-ai-chat', 'vlt-welcome-install'];
  const want = ids(main).filter((id) => !dropped.includes(id)).concat('vlt-login-desktop-install').sort();
  for (const [name, cfg, tag] of [['index-dev.html', 'config-dev.js', 'DEV'], ['index-test.html', 'config-test.js', 'TEST']]) {
    const html = read(name);
    assert.deepEqual(ids(html).sort(), want, name);
    assert.match(html, /connect-src \*;/, name);
    assert.ok(html.includes(`<script src="${cfg}"></script>`), name);
    assert.ok(html.includes(`<title>Veltrano - ${tag}</title>`), name);
    assert.equal(/data-view="ai-/.test(html), false, name + ' has no AI entries');
    assert.equal(/<script(?![^>]*\ssrc=)/.test(html), false, name + ': no inline script');
  }
});

test('manifest: members in order', () => {
  const m = JSON.parse(read('manifest.json'));
  assert.deepEqual(Object.keys(m), ['name', 'short_name', 'description', 'start_url', 'display', 'orientation',
    'theme_color', 'background_color', 'icons', 'categories', 'lang']);
  assert.deepEqual(m.icons.map((i) => `${i.src} ${i.sizes} ${i.purpose}`), [
    'icons/icon-192.png 192x192 any', 'icons/icon-192.png 192x192 maskable',
    'icons/icon-512.png 512x512 any', 'icons/icon-512.png 512x512 maskable',
  ]);
});
