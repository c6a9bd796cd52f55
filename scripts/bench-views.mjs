// Measures the heat map draw, the hotspot hit test and the path explorer build/cascade at growing sizes.
// Prints figures only; it never fails on speed. Run: node scripts/bench-views.mjs
import { build } from 'esbuild';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../dashboard/tests/e2e/helpers/browser.mjs';
import { buildDots, nearestPoint } from '../dashboard/src/views/heat/heat-paint.js';
import { createExplorer, selectItem } from '../dashboard/src/views/flow/flow-model.js';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const SIZES = [1000, 10000];

// Deterministic data: a small linear congruential generator, no Math.random.
function lcg(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

function heatPoints(n) {
  const r = lcg(n);
  return Array.from({ length: n }, () => ({
    x: r() * 100, y: r() * 100, weight: 1 + Math.floor(r() * 50),
    elements: [{ text: 'Buy now', tag: 'button', count: 3 }, { text: 'Details', tag: 'a', count: 1 }],
  }));
}

// steps × perStep pages; every page leads to three pages of the next step and the exit.
function flowData(steps, perStep) {
  const r = lcg(steps * perStep);
  const data = { total_sessions: perStep * 10, steps: {}, links: [] };
  for (let s = 1; s <= steps; s++) {
    data.steps[s] = Array.from({ length: perStep }, (_, i) => ({ page: `/s${s}/p${i}`, sessions: 1 + Math.floor(r() * 500) }));
    if (s === steps) continue;
    for (let i = 0; i < perStep; i++) {
      for (let k = 0; k < 3; k++) {
        data.links.push({ step: s, from: `/s${s}/p${i}`, to: `/s${s + 1}/p${Math.floor(r() * perStep)}`, count: 1 + Math.floor(r() * 40) });
      }
      data.links.push({ step: s, from: `/s${s}/p${i}`, to: '(exit)', count: 1 + Math.floor(r() * 40) });
    }
  }
  return data;
}

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeNode(fn, runs = 15) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    fn();
    times.push(performance.now() - t0);
  }
  return median(times);
}

const fmtMs = (ms) => `${ms.toFixed(2)} ms`;

function printGrowth(name, rows) {
  console.log(`\n${name}`);
  for (const [size, ms] of rows) console.log(`  ${String(size).padStart(6)} items  ${fmtMs(ms).padStart(10)}`);
  if (rows.length > 1) {
    const [[s0, t0], [s1, t1]] = [rows[0], rows.at(-1)];
    console.log(`  ${s1 / s0}x items -> ${(t1 / t0).toFixed(1)}x time`);
  }
}

async function bundleForBrowser() {
  const result = await build({
    stdin: {
      contents: `export { drawCanvas, bindHotspotTooltip } from './views/heat/heat-canvas.js';
                 export { initPathExplorer } from './views/flow/flow-explorer.js';`,
      resolveDir: join(root, 'dashboard/src'),
    },
    bundle: true, format: 'iife', globalName: 'VB', write: false, logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}

async function browserFigures() {
  const browser = await launchBrowser();
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.setContent('<div id="wrap" style="position:relative;width:540px"><canvas id="c-heatmap" width="540" height="756"'
    + ' style="width:540px;height:756px;display:block"></canvas><div id="vlt-hm-tip" style="position:absolute;display:none"></div></div>'
    + '<div id="flow"></div>');
  await page.addScriptTag({ content: await bundleForBrowser() });
  const out = { draw: [], hover: [], build: [], cascade: [] };
  for (const n of SIZES) {
    const points = heatPoints(n);
    out.draw.push([n, await page.evaluate((pts) => {
      const canvas = document.getElementById('c-heatmap');
      const times = [];
      for (let i = 0; i < 9; i++) {
        const t0 = performance.now();
        window.VB.drawCanvas(canvas, pts);
        canvas.getContext('2d').getImageData(0, 0, 1, 1); // waits for the drawing to finish
        times.push(performance.now() - t0);
      }
      return times.sort((a, b) => a - b)[4];
    }, points)]);
    out.hover.push([n, await page.evaluate((pts) => {
      const canvas = document.getElementById('c-heatmap');
      const fresh = canvas.cloneNode(true);
      canvas.replaceWith(fresh);
      window.VB.bindHotspotTooltip(fresh, pts);
      const rect = fresh.getBoundingClientRect();
      const moves = 200;
      const t0 = performance.now();
      for (let i = 0; i < moves; i++) {
        fresh.dispatchEvent(new PointerEvent('pointermove', {
          clientX: rect.left + (i * 37) % rect.width, clientY: rect.top + (i * 53) % rect.height, bubbles: true,
        }));
        void document.getElementById('vlt-hm-tip').offsetHeight;
      }
      return (performance.now() - t0) / moves;
    }, points)]);
  }
  for (const [steps, perStep] of [[5, 200], [5, 500], [5, 2000]]) {
    const data = flowData(steps, perStep);
    const items = steps * perStep;
    const figures = await page.evaluate((d) => {
      const root = document.getElementById('flow');
      const t0 = performance.now();
      const model = window.VB.initPathExplorer(root, d);
      void root.offsetHeight;
      const built = performance.now() - t0;
      const first = root.querySelectorAll('.vlt-explorer-col')[0].querySelectorAll('.vlt-explorer-item.is-clickable');
      const t1 = performance.now();
      first[first.length - 1].click();
      void root.offsetHeight;
      return { built, cascade: performance.now() - t1, columns: model.columns.length };
    }, data);
    out.build.push([items, figures.built]);
    out.cascade.push([items, figures.cascade]);
  }
  await browser.close();
  return out;
}

function nodeFigures() {
  const dots = [];
  const hits = [];
  for (const n of SIZES) {
    const points = heatPoints(n);
    dots.push([n, timeNode(() => buildDots(points))]);
    hits.push([n, timeNode(() => { for (let i = 0; i < 100; i++) nearestPoint(points, i % 100, (i * 7) % 100); }) / 100]);
  }
  const explorer = [];
  for (const perStep of [200, 2000]) {
    const data = flowData(5, perStep);
    explorer.push([5 * perStep, timeNode(() => {
      const m = createExplorer(data);
      selectItem(m, 0, data.steps[1][perStep - 1].page);
    })]);
  }
  return { dots, hits, explorer };
}

const node = nodeFigures();
printGrowth('Node: heat dot geometry (buildDots)', node.dots);
printGrowth('Node: hotspot hit test per pointer move (nearestPoint)', node.hits);
printGrowth('Node: explorer model build and one cascade (5 steps)', node.explorer);

const browser = await browserFigures();
printGrowth('Chromium: heat map draw (drawCanvas, median of 9)', browser.draw);
printGrowth('Chromium: tooltip per pointer move (hit test, markup, layout)', browser.hover);
printGrowth('Chromium: path explorer build, 5 steps (items = all step nodes)', browser.build);
printGrowth('Chromium: cascade after a click in the first column', browser.cascade);
