// Builds the page folder: app.js bundled from dashboard/src as one IIFE, the static files and Chart.js
// beside it, and the HTML files written from the template index.html (see page-html.mjs).
import { build, transform } from 'esbuild';
import { cpSync, mkdirSync, rmSync, copyFileSync, renameSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPages } from './page-html.mjs';
import { VIEWS, START_VIEW } from '../dashboard/src/views/index.js';
import { PAGE_VARIANTS } from '../dashboard/page-variants.mjs';
import EN from '../dashboard/src/i18n/messages/en.js';
import { PAGE_LANGUAGES, namedKeys, replaceKeys, toPageCatalog, catalogStamp } from './i18n-build.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const outIndex = args.indexOf('--out');
const out = resolve(outIndex >= 0 ? args[outIndex + 1] : join(root, 'build/page'));

// Tokens written into the static files: the release (it names the offline cache) and the vendor's web
// host, a build setting (download links, install commands, environment detection). The vendor's
// development and test hosts are the same name under "dev." and "test.".
const vendorOrigin = new URL(process.env.VLT_VENDOR_HOST || 'https://downloads.example.com');
if (vendorOrigin.protocol !== 'https:') throw new Error('VLT_VENDOR_HOST must be an https:// address');
const release = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8')).version;
const tokens = {
  __VLT_VERSION_DASHED__: release.split('.').join('-'),
  __VLT_VENDOR_HOST__: vendorOrigin.host,
  __VLT_VENDOR_DEV_HOST__: `dev.${vendorOrigin.hostname}`,
  __VLT_VENDOR_TEST_HOST__: `test.${vendorOrigin.hostname}`,
};

function fillBuildTokens(dir) {
  for (const name of readdirSync(dir)) {
    if (!/\.(html|js)$/.test(name)) continue;
    const file = join(dir, name);
    const text = readFileSync(file, 'utf8');
    const filled = text.replace(/__VLT_[A-Z_]+__/g, (token) => tokens[token] ?? token);
    if (filled !== text) writeFileSync(file, filled);
  }
}

// Messages: each language's catalog goes to i18n/<lang>.json, keyed as the bundle looks it up; the
// bundle carries their stamp, so a stored copy from another build is never taken for this one's.
const catalogs = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../dashboard/src/i18n/messages/${lang}.js`)).default])));
const named = namedKeys(EN, catalogs);
const catalogFiles = Object.fromEntries(PAGE_LANGUAGES.map((lang) => [lang, JSON.stringify(toPageCatalog(EN, catalogs[lang], named))]));

// The markup names its messages by key (data-i18n, data-i18n-label, …); the page looks them up by
// their English text, which must mean one thing.
const I18N_ATTR = /(\sdata-i18n(?:-[a-z]+)?=")([^"]+)"/g;
function nameMessages(html, file) {
  return html.replace(I18N_ATTR, (_m, head, key) => {
    if (!Object.hasOwn(EN, key) || typeof EN[key] !== 'string') throw new Error(`${file}: ${key} is no English message`);
    if (named.has(key)) throw new Error(`${file}: ${key} shares its English text with a key that reads differently`);
    return `${head}${EN[key].replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;')}"`;
  });
}

// Every key literal in the page's modules becomes its English message; the English catalog itself
// is not needed in the bundle.
const messagesPlugin = {
  name: 'vlt-messages',
  setup(b) {
    const sources = join(root, 'dashboard/src') + sep;
    const english = join(sources, 'i18n/messages/en.js');
    b.onLoad({ filter: /\.js$/ }, (args) => {
      if (!args.path.startsWith(sources)) return undefined;
      if (args.path === english) return { contents: 'export default {};', loader: 'js' };
      return { contents: replaceKeys(readFileSync(args.path, 'utf8'), EN, named, relative(root, args.path)), loader: 'js' };
    });
  },
};

// Built beside the target and swapped in at the end, so a server reading the folder never sees it half written.
const staging = `${out}.staging-${process.pid}`;
rmSync(staging, { recursive: true, force: true });
mkdirSync(staging, { recursive: true });
cpSync(join(root, 'dashboard/static'), staging, { recursive: true });
const template = readFileSync(join(root, 'dashboard/static/index.html'), 'utf8');
for (const [name, html] of Object.entries(buildPages(template, VIEWS, PAGE_VARIANTS, START_VIEW))) {
  writeFileSync(join(staging, name), nameMessages(html, name));
}
mkdirSync(join(staging, 'i18n'));
for (const [lang, text] of Object.entries(catalogFiles)) writeFileSync(join(staging, 'i18n', `${lang}.json`), text);
fillBuildTokens(staging);

// The package's exports map hides the UMD build, so it is taken by path.
copyFileSync(join(root, 'node_modules/chart.js/dist/chart.umd.js'), join(staging, 'chart.min.js'));

// Minified to keep the whole page small on a slow link; function and class names are kept so a
// stack trace from a user still reads, and the map (outside the page folder) maps it to the sources.
const maps = `${out}-maps`;
mkdirSync(maps, { recursive: true });
await build({
  entryPoints: [join(root, 'dashboard/src/main.js')],
  outfile: join(staging, 'app.js'),
  bundle: true,
  format: 'iife',
  target: ['es2020'],
  minify: true,
  keepNames: true,
  sourcemap: 'external',
  legalComments: 'none',
  logLevel: 'warning',
  define: { __VLT_VENDOR_ORIGIN__: JSON.stringify(vendorOrigin.origin), __VLT_CATALOGS__: JSON.stringify(catalogStamp(catalogFiles)) },
  plugins: [messagesPlugin],
});

renameSync(join(staging, 'app.js.map'), join(maps, 'app.js.map'));
const css = join(staging, 'app.css');
writeFileSync(css, (await transform(readFileSync(css, 'utf8'), { loader: 'css', minify: true })).code);

const previous = `${out}.previous-${process.pid}`;
try { renameSync(out, previous); } catch (err) { if (err.code !== 'ENOENT') throw err; }
renameSync(staging, out);
rmSync(previous, { recursive: true, force: true });
