// Builds the page folder: app.js bundled from dashboard/src as one IIFE, the static files and Chart.js beside it.
import { build } from 'esbuild';
import { cpSync, mkdirSync, rmSync, copyFileSync, renameSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const outIndex = args.indexOf('--out');
const out = resolve(outIndex >= 0 ? args[outIndex + 1] : join(root, 'build/page'));

// Built beside the target and swapped in at the end, so a server reading the folder never sees it half written.
const staging = `${out}.staging-${process.pid}`;
rmSync(staging, { recursive: true, force: true });
mkdirSync(staging, { recursive: true });
cpSync(join(root, 'dashboard/static'), staging, { recursive: true });

// The package's exports map hides the UMD build, so it is taken by path.
copyFileSync(join(root, 'node_modules/chart.js/dist/chart.umd.js'), join(staging, 'chart.min.js'));

await build({
  entryPoints: [join(root, 'dashboard/src/main.js')],
  outfile: join(staging, 'app.js'),
  bundle: true,
  format: 'iife',
  target: ['es2020'],
  minify: false,
  legalComments: 'none',
  logLevel: 'warning',
  // Vendor host of the Install view's download links and APT commands.
  define: { __VLT_VENDOR_HOST__: JSON.stringify(process.env.VLT_VENDOR_HOST || 'https://downloads.example.com') },
});

const previous = `${out}.previous-${process.pid}`;
try { renameSync(out, previous); } catch (err) { if (err.code !== 'ENOENT') throw err; }
renameSync(staging, out);
rmSync(previous, { recursive: true, force: true });
