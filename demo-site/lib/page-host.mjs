// The plugin serving the dashboard page itself, as a WordPress site does for a logged-in user:
// the page folder under APP_PATH, with a same-origin script that defines VLT_CONFIG before config.js runs
// (the page's policy admits no inline script, so the configuration cannot be written into the HTML).
import { readFile } from 'node:fs/promises';
import { findFile, serveFile, sendNotFound } from './static-files.mjs';
import { LOGIN_COOKIE, isLoggedIn } from './auth.mjs';

export const APP_PATH = '/wp-content/plugins/veltrano/app/';
export const SITE_CONFIG_FILE = 'vlt-site-config.js';
const CONFIG_SCRIPT = /<script\b[^>]*\bsrc=["'](?:\.\/)?config(?:-dev|-test)?\.js["'][^>]*>/i;

// The serving site's script goes right before the configuration script (or before the first script).
export function injectSiteConfig(html) {
  const tag = `<script src="${SITE_CONFIG_FILE}"></script>`;
  if (CONFIG_SCRIPT.test(html)) return html.replace(CONFIG_SCRIPT, (m) => `${tag}\n${m}`);
  const firstScript = html.search(/<script\b/i);
  if (firstScript >= 0) return `${html.slice(0, firstScript)}${tag}\n${html.slice(firstScript)}`;
  return html.replace(/<\/body>/i, `${tag}\n</body>`);
}

// JSON inside a script: "<" escaped so no value can close the script element.
export function siteConfigScript(config) {
  const json = JSON.stringify(config).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
  return `window.VLT_CONFIG = Object.assign(window.VLT_CONFIG || {}, ${json});\n`;
}

export async function servePageHost(req, res, site, path) {
  const rest = path.slice(APP_PATH.length - 1);
  if (rest === `/${SITE_CONFIG_FILE}`) {
    const config = { autoSiteUrl: site.siteUrl, autoLabel: site.options.label, appUrl: site.siteUrl + APP_PATH };
    if (isLoggedIn(req.headers, site)) config.nonce = site.nonce;
    const body = siteConfigScript(config);
    res.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8', 'Cache-Control': 'no-store', 'Content-Length': Buffer.byteLength(body) });
    res.end(body);
    return;
  }
  const root = site.options.pageDir;
  if (!root) {
    sendNotFound(res);
    return;
  }
  const file = await findFile(root, rest);
  if (file && file.path.endsWith('.html') && req.method === 'GET') {
    const html = injectSiteConfig(await readFile(file.path, 'utf8'));
    const headers = { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' };
    // Stands in for the user being logged in to WordPress while viewing the page.
    if (site.options.autoLogin) headers['Set-Cookie'] = `${LOGIN_COOKIE}=${site.loginToken}; Path=/; HttpOnly; SameSite=Lax`;
    res.writeHead(200, headers);
    res.end(html);
    return;
  }
  await serveFile(req, res, root, rest);
}
