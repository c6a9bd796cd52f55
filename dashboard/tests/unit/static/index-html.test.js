// The page's HTML files as the page build writes them: the template filled from the view table, and
// the environment variants derived from it by their table of edits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { buildPages, fillViews } from '../../../../scripts/page-html.mjs';
import { VIEWS as VIEW_TABLE, START_VIEW } from '../../../src/views/index.js';
import { PAGE_VARIANTS } from '../../../page-variants.mjs';
import { each } from '../helpers/each.js';

const read = (name) => readFileSync(new URL(`../../../static/${name}`, import.meta.url), 'utf8');
const ids = (html) => [...html.matchAll(/\sid="([^"]+)"/g)].map((m) => m[1]);
const template = read('index.html');
const pages = buildPages(template, VIEW_TABLE, PAGE_VARIANTS, START_VIEW);
const main = pages['index.html'];

// The sidebar as shipped, in order; a view added to the table may come anywhere among them.
const NAV = ['overview', 'pages', 'audience', 'referrers', 'behavior', 'woocommerce', 'campaigns', 'user-flow',
  'clicks', 'heatmap', 'export', 'install', 'ai-settings', 'ai-chat'];
const LABELS = ['Overview', 'Pages', 'Audience', 'Referrers', 'Behavior', 'WooCommerce', 'Campaigns', 'User Flow',
  'Clicks', 'Heatmap', 'Export', 'Install', 'AI Settings', 'AI Chat'];
const containers = (html) => ids(html).filter((id) => id.startsWith('vlt-view-') && id !== 'vlt-view-title').map((id) => id.slice(9));
const navLinks = (html) => [...html.matchAll(/class="vlt-nav-link[^"]*"[^>]* data-view="([^"]+)"[^>]*>([^<]*)</g)].map((m) => [m[1], m[2]]);

test('index.html: view containers and navigation entries in their orders, scripts in order, no inline script', () => {
  const table = Object.entries(VIEW_TABLE);
  assert.deepEqual(navLinks(main), table.map(([id, view]) => [id, view.label]), 'the sidebar is the view table');
  assert.deepEqual(containers(main), table.map(([id]) => id), 'one container per view, in the same order');
  assert.deepEqual(navLinks(main).filter(([id]) => NAV.includes(id)), NAV.map((id, i) => [id, LABELS[i]]));
  assert.deepEqual([...main.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]),
    ['./chart.min.js', 'config.js', 'app.js', 'sw-init.js']);
  assert.equal(/<script(?![^>]*\ssrc=)/.test(main), false, 'no inline script');
  assert.equal(/\son[a-z]+="/.test(main), false, 'no inline event handler');
  const dupes = ids(main).filter((id, i, all) => all.indexOf(id) !== i);
  assert.deepEqual(dupes, []);
  assert.equal(main.includes('<!--'), false, 'every marker filled');
});

test('index.html: only the start view (the Overview, not the first in the sidebar) is active and shown', () => {
  assert.equal(START_VIEW, 'overview');
  assert.notEqual(Object.keys(VIEW_TABLE)[0], START_VIEW, 'the sidebar starts with another view');
  assert.match(main, /<a href="#" class="vlt-nav-link vlt-active" aria-current="page" data-view="overview">Overview<\/a>/);
  assert.match(main, /<div id="vlt-view-overview" class="vlt-view vlt-active"><\/div>/);
  assert.equal(main.match(/vlt-nav-link vlt-active/g).length, 1);
  assert.equal(main.match(/class="vlt-view" hidden/g).length, Object.keys(VIEW_TABLE).length - 1);
});

test('variants: same ids as index.html except the AI views and the desktop install blocks', () => {
  const dropped = ['vlt-view-ai-settings', 'vlt-view-ai-chat', 'vlt-welcome-install'];
  const want = ids(main).filter((id) => !dropped.includes(id)).concat('vlt-login-desktop-install').sort();
  each([['index-dev.html', 'config-dev.js', 'DEV'], ['index-test.html', 'config-test.js', 'TEST']], ([name, cfg, tag]) => {
    const html = pages[name];
    assert.deepEqual(ids(html).sort(), want, name);
    assert.match(html, /connect-src \*;/, name);
    assert.ok(html.includes(`<script src="${cfg}"></script>`), name);
    assert.ok(html.includes(`<title>Veltrano - ${tag}</title>`), name);
    assert.equal(/data-view="ai-/.test(html), false, name + ' has no AI entries');
    assert.equal(/<script(?![^>]*\ssrc=)/.test(html), false, name + ': no inline script');
  });
});

test('variants: the environment marks, and nothing else of index.html changes', () => {
  const cases = [
    { name: 'index-dev.html', tag: 'DEV', host: '__VLT_VENDOR_DEV_HOST__', theme: '#1a3a5e', title: 'Veltrano (Dev)' },
    { name: 'index-test.html', tag: 'TEST', host: '__VLT_VENDOR_TEST_HOST__', theme: '#1a1a2e', title: 'Veltrano (Test)' },
  ];
  each(cases, (c) => {
    const html = pages[c.name];
    assert.ok(html.includes(`<meta name="theme-color" content="${c.theme}">`), c.name);
    assert.ok(html.includes(`<meta name="apple-mobile-web-app-title" content="${c.title}">`), c.name);
    assert.ok(html.includes(`<h1>Veltrano <span class="vlt-env-tag">(${c.tag})</span></h1>`), c.name);
    assert.ok(html.includes(`Veltrano <span class="vlt-env-tag">(${c.tag})</span> <span id="vlt-plugin-version"`), c.name);
    assert.equal(html.match(/href="https:\/\/([^/]+)\//g).every((h) => h.includes(c.host)), true, `${c.name}: links to its host`);
    assert.equal(html.includes('Install PWA'), false, c.name);
    assert.match(html, /<style>\nbody::before \{[^}]*\}\n\.vlt-nav \{[^}]*\}\n\.vlt-env-tag \{[^}]*\}\n<\/style>\n<\/head>/, c.name);
    // Outside the head, the welcome card and the brand, the body is index.html's minus the AI views.
    const tail = (text) => text.slice(text.indexOf('<main id="vlt-main"'));
    const withoutAi = fillViews(template, Object.entries(VIEW_TABLE).filter(([id]) => !id.startsWith('ai-')), START_VIEW);
    assert.equal(tail(html), tail(withoutAi).replace('<script src="config.js">', `<script src="${c.name.replace('index', 'config').replace('.html', '.js')}">`), c.name);
  });
});

test('a view added to the table gets its sidebar entry and its container', () => {
  const table = { ...VIEW_TABLE, reports: { label: 'Reports & "more"', title: 'Reports', render() {} } };
  const html = buildPages(template, table, {}, START_VIEW)['index.html'];
  assert.deepEqual(navLinks(html).at(-1), ['reports', 'Reports &amp; &quot;more&quot;']);
  assert.deepEqual(containers(html).at(-1), 'reports');
});

test('a template that no longer fits the tables fails the build', () => {
  const cases = [
    { name: 'no sidebar marker', html: template.replace('<!-- vlt:nav-links -->', ''), error: /nav-links marker/ },
    { name: 'no container marker', html: template.replace('<!-- vlt:view-containers -->', ''), error: /view-containers marker/ },
    { name: 'an edit finds nothing', html: template.replace('<title>Veltrano</title>', '<title>Veltrano!</title>'), error: /found 0 times/ },
    { name: 'an edit finds its text twice', html: template.replace('</body>', '<h1>Veltrano</h1></body>'), error: /found 2 times/ },
  ];
  assert.throws(() => buildPages(template, VIEW_TABLE, {}, 'nowhere'), /start view nowhere/);
  each(cases, (c) => assert.throws(() => buildPages(c.html, VIEW_TABLE, PAGE_VARIANTS, START_VIEW), c.error, c.name));
});

test('manifest: what a browser needs to offer the install, and icons of both purposes', () => {
  const m = JSON.parse(read('manifest.json'));
  for (const key of ['name', 'short_name', 'start_url', 'display']) assert.ok(m[key], key);
  assert.deepEqual(m.icons.map((i) => `${i.src} ${i.sizes} ${i.purpose}`), [
    'icons/icon-192.png 192x192 any', 'icons/icon-192.png 192x192 maskable',
    'icons/icon-512.png 512x512 any', 'icons/icon-512.png 512x512 maskable',
  ]);
});
