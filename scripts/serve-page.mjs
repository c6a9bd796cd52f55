#!/usr/bin/env node
// Serves the page folder to a browser from a loopback address:
//   node scripts/serve-page.mjs [folder=build/page] [--port 8080]
// Takes the next free port when the preferred one is in use; never lists folders or serves outside the folder.
import { createServer } from 'node:http';
import { existsSync, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { serveFile, listenLoopback } from '../demo-site/lib/static-files.mjs';

const repo = resolve(fileURLToPath(import.meta.url), '../..');

// -> { url, port, close() }
export async function startPageServer({ dir = resolve(repo, 'build/page'), port = 0, tries = 20 } = {}) {
  const root = resolve(dir);
  if (!existsSync(root) || !statSync(root).isDirectory()) throw new Error(`page folder not found: ${root} (build it with: node scripts/build-page.mjs)`);
  const sockets = new Set();
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://page').pathname;
    serveFile(req, res, root, path).catch(() => {
      if (!res.headersSent) res.writeHead(500);
      res.end();
    });
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  const bound = await listenLoopback(server, port, port ? tries : 1);
  return {
    url: `http://127.0.0.1:${bound}`,
    port: bound,
    root,
    close: () => new Promise((done) => {
      server.close(() => done());
      for (const s of sockets) s.destroy();
    }),
  };
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number.parseInt(args[portAt + 1], 10) : 8080;
  const dir = args.find((a, i) => !a.startsWith('--') && i !== portAt + 1) || resolve(repo, 'build/page');
  try {
    const server = await startPageServer({ dir, port });
    console.log(`Serving ${server.root} at ${server.url}/  (Ctrl+C to stop)`);
  } catch (err) {
    console.error(`serve-page: ${err.message}`);
    process.exit(1);
  }
}
