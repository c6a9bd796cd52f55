// Serving a folder of files: content types, index.html for folders, nothing outside the folder and no listings.
//   /              -> <root>/index.html
//   /icons/a.png   -> <root>/icons/a.png
//   /../etc/passwd -> refused (404)
//   /icons/        -> <root>/icons/index.html or 404, never a listing
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';

export const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webp': 'image/webp',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
};

export function contentTypeFor(path) {
  return CONTENT_TYPES[extname(path).toLowerCase()] || 'application/octet-stream';
}

// -> absolute path inside root, or null when the URL path cannot name a file there.
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  if (decoded.split('/').some((part) => part === '..')) return null;
  const base = resolve(root);
  const full = resolve(base, `.${decoded.startsWith('/') ? '' : '/'}${decoded}`);
  return full === base || full.startsWith(base + sep) ? full : null;
}

// -> { path, size } of the file to send, or null (missing, outside, or a folder without index.html).
export async function findFile(root, urlPath) {
  const full = resolveInside(root, urlPath);
  if (!full) return null;
  try {
    const info = await stat(full);
    if (info.isFile()) return { path: full, size: info.size };
    if (info.isDirectory()) {
      const index = join(full, 'index.html');
      const indexInfo = await stat(index);
      if (indexInfo.isFile()) return { path: index, size: indexInfo.size };
    }
  } catch {
    // Missing files fall through to 404.
  }
  return null;
}

export function sendNotFound(res) {
  const body = 'Not found\n';
  res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

export async function serveFile(req, res, root, urlPath) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' });
    res.end();
    return;
  }
  const file = await findFile(root, urlPath);
  if (!file) {
    sendNotFound(res);
    return;
  }
  res.writeHead(200, { 'Content-Type': contentTypeFor(file.path), 'Content-Length': file.size, 'Cache-Control': 'no-store' });
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  createReadStream(file.path).pipe(res);
}

// Binds to 127.0.0.1 on the preferred port, moving up when it is taken, and on any free port at last.
export function listenLoopback(server, preferred, tries = 20) {
  return new Promise((resolvePort, reject) => {
    let port = preferred;
    let left = preferred ? tries : 0;
    const attempt = () => {
      server.once('error', onError);
      server.listen(port, '127.0.0.1', () => {
        server.off('error', onError);
        resolvePort(server.address().port);
      });
    };
    const onError = (err) => {
      if (err.code !== 'EADDRINUSE') return reject(err);
      left -= 1;
      port = left > 0 ? port + 1 : 0;
      attempt();
    };
    attempt();
  });
}
