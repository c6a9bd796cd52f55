// The report's daily chart as an image: drawn once on a canvas of its own at print size and kept
// as a data URL, so the printout neither depends on a live chart resizing nor on the theme.
import { buildLineConfig, makeChart } from '../ui/charts.js';

const WIDTH = 720;
const HEIGHT = 260;
const PAPER = { text: '#334155', grid: '#e2e8f0' };

// -> a PNG data URL, or '' when the charting library is not there or fails.
export function drawReportChart({ labels, datasets, marks }) {
  const Chart = globalThis.Chart;
  if (!Chart) return '';
  const canvas = document.createElement('canvas');
  canvas.width = WIDTH;
  canvas.height = HEIGHT;
  const config = buildLineConfig(labels, datasets, marks);
  config.options.responsive = false;
  config.options.animation = false;
  config.options.devicePixelRatio = 2;
  config.options.plugins.legend.display = true;
  config.options.plugins.legend.labels = { color: PAPER.text };
  config.options.scales = {
    // The days as the Overview writes them, in the page's language.
    x: { ticks: { ...config.options.scales.x.ticks, color: PAPER.text, maxRotation: 0, autoSkipPadding: 12 }, grid: { color: PAPER.grid } },
    y: { ...config.options.scales.y, ticks: { ...config.options.scales.y.ticks, color: PAPER.text }, grid: { color: PAPER.grid } },
  };
  let chart = null;
  try {
    chart = makeChart(canvas, config);
    return chart.toBase64Image('image/png');
  } catch {
    return '';
  } finally {
    if (chart) chart.destroy();
  }
}
