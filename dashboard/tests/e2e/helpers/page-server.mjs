// The built page folder (build/page) on a free loopback port.
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startPageServer } from '../../../../scripts/serve-page.mjs';

export const PAGE_DIR = resolve(fileURLToPath(import.meta.url), '../../../../../build/page');

// -> { url, close() }; the dashboard is at url + '/index.html'.
export function servePage({ dir = PAGE_DIR } = {}) {
  return startPageServer({ dir, port: 0 });
}
