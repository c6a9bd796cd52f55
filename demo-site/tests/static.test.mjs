import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { request } from 'node:http';
import { startPageServer } from '../../scripts/serve-page.mjs';
import { resolveInside } from '../lib/static-files.mjs';

let dir;
let server;
before(async () => {
  const parent = mkdtempSync(join(tmpdir(), 'vlt-static-'));
  dir = join(parent, 'page');
  mkdirSync(join(dir, 'icons'), { recursive: true });
  mkdirSync(join(dir, 'empty'));
  writeFileSync(join(dir, 'index.html'), '<p>page</p>');
  writeFileSync(join(dir, 'app.js'), 'void 0;');
  writeFileSync(join(dir, 'icons', 'icon-64.png'), 'png');
  writeFileSync(join(parent, 'secret.txt'), 'outside');
  server = await startPageServer({ dir });
});
after(async () => {
  await server.close();
  rmSync(join(dir, '..'), { recursive: true, force: true });
});

// fetch() normalises "..", so raw paths go through http.request.
function rawGet(path) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: server.port, path }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are served with their content types; folders never list', async () => {
  const cases = [
    { path: '/', status: 200, type: 'text/html; charset=utf-8' },
    { path: '/app.js', status: 200, type: 'text/javascript; charset=utf-8' },
    { path: '/icons/icon-64.png', status: 200, type: 'image/png' },
    { path: '/icons/', status: 404 },
    { path: '/empty', status: 404 },
    { path: '/missing.css', status: 404 },
  ];
  for (const c of cases) {
    const res = await rawGet(c.path);
    assert.equal(res.status, c.status, c.path);
    if (c.type) assert.equal(res.type, c.type, c.path);
  }
});

test('nothing outside the folder is reachable', async () => {
  for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/icons/..%2f..%2fsecret.txt', '/..%5csecret.txt', '/%00index.html', '/%E0%A4%A']) {
    const res = await rawGet(path);
    assert.equal(res.status, 404, path);
    assert.ok(!res.body.includes('outside'), path);
  }
});

test('resolveInside keeps every path under the root', () => {
  const cases = [
    ['/a/b.js', '/root/a/b.js'],
    ['/', '/root'],
    ['/a/../b', null],
    ['/%2e%2e/x', null],
    ['//etc/passwd', '/root/etc/passwd'],
  ];
  for (const [path, want] of cases) assert.equal(resolveInside('/root', path), want, path);
});
