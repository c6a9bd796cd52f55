// Chart helpers: one look for every statistics chart, at most one live chart per canvas.
import { noteMarksPlugin, NOTE_MARKS_ID } from './note-marks.js';
import { describeChart, forgetChartTable } from './chart-table.js';
import { formatDay, fmtShortDay } from '../i18n/formats.js';
import { t, locale } from '../i18n/i18n.js';

// canvas id -> the live chart drawn on it; a chart must be destroyed before its canvas is reused.
const charts = new Map();

export const PALETTE = [
  '#4a90b8', '#6aaed6', '#8ec6e0', '#2e6f8e', '#a8c8d8', '#3a7fa0',
  '#b5d5e5', '#537b8e', '#7ba8be', '#c5dce8', '#1d5570', '#92b8cc',
];

const colour = (i) => PALETTE[i % PALETTE.length];

// The theme's chart colours (text, grid, surface); null is Chart.js's own light look.
let themeColours = null;
let chartDefaults = null;
// Colours a chart's own config fixed, per chart.
const ownColours = new WeakMap();
// canvas id -> the line still to be made after the next paint: { labels, datasets }.
const pendingLines = new Map();
// A window that shows no frames while it counts as visible (throttled by its compositor) gets its
// pending chart after this long all the same.
const NO_FRAME_MS = 3000;

// The first min(n, 12) palette colours; Chart.js repeats an indexable list past its end.
function colours(n, alpha) {
  return PALETTE.slice(0, Math.min(n, PALETTE.length)).map((c) => c + alpha);
}

// Day axes: short local dates, level, as many as fit (Chart.js skips the rest); the data keep the days.
const DAY_TICKS = {
  maxRotation: 0,
  minRotation: 0,
  autoSkip: true,
  autoSkipPadding: 12,
  callback(value) {
    return fmtShortDay(this.getLabelForValue(value));
  },
};

// A tooltip over a day names it in full, in the page's language ("3 janv. 2027").
const DAY_TOOLTIP = { callbacks: { title: (items) => (items.length ? formatDay(items[0].label) : '') } };

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const isDayAxis = (labels) => Array.isArray(labels) && labels.length > 0 && labels.every((l) => DAY.test(String(l)));
// Only an axis of days gets them: other labels (pages, products) must all stay readable.
export const xTicksFor = (labels) => (isDayAxis(labels) ? { ticks: DAY_TICKS } : {});
export const tooltipFor = (labels) => (isDayAxis(labels) ? DAY_TOOLTIP : {});

// `marks` (optional): note markers, [{ date, index, texts }]; a chart given them keeps the plugin.
export function buildLineConfig(labels, datasets, marks) {
  const config = {
    type: 'line',
    data: {
      labels,
      datasets: datasets.map((ds, i) => ({
        label: ds.label,
        data: ds.data,
        borderColor: colour(i),
        backgroundColor: colour(i) + '33',
        fill: true,
        tension: 0.3,
        pointRadius: 2,
        ...ds.style, // e.g. a dashed, unfilled line for a period to compare with
      })),
    },
    options: {
      responsive: true,
      maintainAspectRatio: false,
      plugins: {
        legend: { display: datasets.length > 1 },
        tooltip: { mode: 'index', intersect: false, ...tooltipFor(labels) },
      },
      scales: { x: xTicksFor(labels), y: { beginAtZero: true, ticks: { precision: 0 } } },
    },
  };
  if (Array.isArray(marks)) {
    config.plugins = [noteMarksPlugin];
    config.options.plugins[NOTE_MARKS_ID] = { marks };
  }
  return config;
}

export function buildBarConfig(labels, values, label, horizontal) {
  const n = values.length;
  return {
    type: 'bar',
    data: {
      labels,
      datasets: [{
        label: label || t('chart.count'),
        data: values,
        backgroundColor: colours(n, 'cc'),
        borderColor: colours(n, ''),
        borderWidth: 1,
      }],
    },
    options: {
      indexAxis: horizontal ? 'y' : 'x',
      responsive: true,
      maintainAspectRatio: false,
      plugins: { legend: { display: false }, ...(horizontal ? {} : { tooltip: tooltipFor(labels) }) },
      scales: {
        x: horizontal ? { beginAtZero: true, ticks: { precision: 0 } } : { beginAtZero: true, ticks: { precision: 0 }, ...xTicksFor(labels) },
        y: { ticks: { font: { size: 11 } } },
      },
    },
  };
}

export function buildDoughnutConfig(labels, values) {
  return {
    type: 'doughnut',
    data: {
      labels,
      datasets: [{
        data: values,
        backgroundColor: colours(values.length, 'dd'),
        borderColor: '#fff',
        borderWidth: 2,
      }],
    },
    options: {
      responsive: true,
      maintainAspectRatio: false,
      plugins: { legend: { position: 'bottom', labels: { boxWidth: 12, font: { size: 11 } } } },
    },
  };
}

// The canvas to draw on, with any chart still registered under its id destroyed first.
export function resolveCanvas(id) {
  const el = document.getElementById(id);
  if (!el) return null;
  const old = charts.get(id);
  if (old) {
    old.destroy();
    charts.delete(id);
  }
  return el;
}

export function registerChart(id, chart) {
  charts.set(id, chart);
  if (themeColours) restyleChart(chart);
  describeChart(chart);
  return chart;
}

const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';
let motionQuery = null;
let chartAnimation = null; // Chart.js's own animation settings, given back when motion is fine again

// With reduced motion asked for, charts appear at once instead of growing into place.
function applyMotion() {
  globalThis.Chart.defaults.animation = motionQuery.matches ? false : chartAnimation;
}

export function followReducedMotion() {
  const Chart = globalThis.Chart;
  if (!Chart || typeof globalThis.matchMedia !== 'function' || motionQuery) return;
  chartAnimation = Chart.defaults.animation;
  motionQuery = globalThis.matchMedia(REDUCED_MOTION);
  motionQuery.addEventListener('change', applyMotion);
  applyMotion();
}

// Chart.js copies the default tick and grid colours into each scale when a chart is made, so a
// live chart's scales are given the theme's colours one by one; a colour of the chart's own (the
// chat's light grid, slice borders) is kept to give back in the light look.
function restyleChart(chart) {
  const look = themeColours || chartDefaults;
  const ownOf = (value, key) => (value !== chartDefaults[key] && value !== look[key] ? value : null);
  // Each update rebuilds the scale objects, so they are found by id every time.
  const scales = (chart.config.options && chart.config.options.scales) || {};
  if (!ownColours.has(chart)) {
    const ownScales = new Map(Object.entries(scales)
      .map(([id, scale]) => [id, { text: ownOf(scale.ticks?.color, 'text'), grid: ownOf(scale.grid?.color, 'grid') }]));
    const round = chart.config.type === 'doughnut' || chart.config.type === 'pie';
    ownColours.set(chart, { scales: ownScales, borders: round ? chart.data.datasets.map((ds) => [ds, ds.borderColor]) : [] });
  }
  const own = ownColours.get(chart);
  for (const [id, scale] of Object.entries(scales)) {
    const mine = own.scales.get(id) || {};
    scale.ticks = { ...scale.ticks, color: themeColours || !mine.text ? look.text : mine.text };
    scale.grid = { ...scale.grid, color: themeColours || !mine.grid ? look.grid : mine.grid };
  }
  for (const [ds, colour] of own.borders) ds.borderColor = themeColours ? themeColours.surface : colour;
  chart.update('none');
}

// colours: { text, grid, surface } for a dark look, or null for Chart.js's own. Every live chart is
// redrawn in them at once; later ones are drawn in them.
export function applyChartColours(colours) {
  const Chart = globalThis.Chart;
  if (!Chart) return;
  if (!chartDefaults) chartDefaults = { text: Chart.defaults.color, grid: Chart.defaults.borderColor };
  themeColours = colours;
  Chart.defaults.color = (colours || chartDefaults).text;
  Chart.defaults.borderColor = (colours || chartDefaults).grid;
  for (const chart of charts.values()) {
    try {
      restyleChart(chart);
    } catch {
      // a chart whose canvas is gone is redrawn with its next view
    }
  }
}

// One chart, by its canvas id, e.g. before the canvas leaves the page for good.
export function destroyChart(id) {
  pendingLines.delete(id);
  forgetChartTable(id);
  const chart = charts.get(id);
  charts.delete(id);
  try {
    if (chart) chart.destroy();
  } catch {
    // already gone with its canvas
  }
}

export function destroyCharts() {
  pendingLines.clear();
  for (const chart of charts.values()) {
    try {
      chart.destroy();
    } catch {
      // a chart whose canvas is gone is dropped all the same
    }
  }
  charts.clear();
}

// Every chart is made here, in the page's language at that moment: Chart.js writes its ticks' and
// tooltips' figures in the locale of its options.
export function makeChart(canvas, config) {
  return new globalThis.Chart(canvas, { ...config, options: { ...config.options, locale } });
}

function draw(id, config) {
  const el = resolveCanvas(id);
  if (!el) return null;
  return registerChart(id, makeChart(el, config));
}

export function drawLine(id, labels, datasets, marks) {
  pendingLines.delete(id);
  draw(id, buildLineConfig(labels, datasets, marks));
}

// After the frame that holds what was just written has reached the screen: the second frame's
// callbacks run once the first has been drawn (a compositor still drawing it would otherwise wait for
// the chart too). A hidden page has no frames, so there it runs at once.
function afterPaint(fn) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    fn();
  };
  if (document.visibilityState === 'hidden') {
    setTimeout(once, 0);
    return;
  }
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, NO_FRAME_MS);
}

// Like drawLine, but the chart is made once the markup around it has been painted: making a chart
// lays out the whole page, which would hold back figures written just before it. Called again
// while the chart waits, the newest labels and series are the ones it is made with.
export function drawLineAfterPaint(id, labels, datasets, marks) {
  const waiting = pendingLines.has(id);
  pendingLines.set(id, { labels, datasets, marks });
  if (waiting) return;
  afterPaint(() => {
    const line = pendingLines.get(id);
    if (line) drawLine(id, line.labels, line.datasets, line.marks);
  });
}

// New figures into the line chart live on `id`, in place: no new chart, no animation. False when
// there is none to update.
export function updateLine(id, labels, datasets, marks) {
  const chart = charts.get(id);
  if (!chart || !chart.canvas || !chart.canvas.isConnected) return false;
  const config = buildLineConfig(labels, datasets);
  chart.data.labels = labels;
  chart.data.datasets = config.data.datasets;
  chart.options.plugins.legend.display = config.options.plugins.legend.display;
  if (Array.isArray(marks)) chart.options.plugins[NOTE_MARKS_ID] = { marks };
  chart.update('none');
  describeChart(chart);
  return true;
}

// New note markers on the line chart live on `id` (or on the one waiting to be made).
export function setLineMarks(id, marks) {
  const line = pendingLines.get(id);
  if (line) line.marks = marks;
  const chart = charts.get(id);
  if (!chart || !chart.canvas || !chart.canvas.isConnected) return;
  chart.options.plugins[NOTE_MARKS_ID] = { marks };
  chart.update('none');
}

export function drawBar(id, labels, values, label, horizontal = false) {
  draw(id, buildBarConfig(labels, values, label, horizontal));
}

export function drawDoughnut(id, labels, values) {
  draw(id, buildDoughnutConfig(labels, values));
}

// Values and labels (and any `extra` below them) are markup the caller has formatted already.
export function tmplKpiGrid(items) {
  const cards = items.map((it) =>
    `<div class="vlt-kpi-card"><div class="vlt-kpi-value">${it.value}</div><div class="vlt-kpi-label">${it.label}</div>${it.extra || ''}</div>`);
  return `<div class="vlt-kpi-grid">${cards.join('')}</div>`;
}
