// Chart.js configuration for a chart drawn inside a chat answer. Pure: takes a checked chart spec.
import { PALETTE, xTicksFor, tooltipFor } from '../ui/charts.js';

// A fresh object each time: Chart.js keeps references into the options it is given.
const small = () => ({ size: 11 });

function buildDataset(ds, k, type, palette) {
  const colour = palette[k % palette.length];
  const out = {
    label: ds.label,
    data: ds.data,
    borderColor: colour,
    borderWidth: 1,
    // One colour per dataset: every bar, and every slice of a doughnut, shares it.
    backgroundColor: colour + (type === 'line' ? '33' : 'cc'),
  };
  if (type === 'line') Object.assign(out, { fill: true, tension: 0.3, pointRadius: 3, pointBackgroundColor: colour });
  return out;
}

export function buildAiChartConfig(spec, palette = PALETTE) {
  const { type } = spec;
  const options = {
    responsive: true,
    maintainAspectRatio: false,
    plugins: {
      legend: {
        display: type === 'doughnut' || spec.datasets.length > 1,
        position: 'bottom',
        labels: { boxWidth: 10, font: small(), padding: 10 },
      },
      tooltip: {
        mode: 'index',
        intersect: false,
        backgroundColor: 'rgba(0,0,0,0.8)',
        padding: 8,
        titleFont: { size: 12 },
        bodyFont: small(),
        ...(type === 'doughnut' ? {} : tooltipFor(spec.labels)),
      },
    },
    animation: { duration: 600 },
  };
  if (type !== 'doughnut') {
    options.scales = {
      y: { beginAtZero: true, ticks: { precision: 0, font: small() }, grid: { color: '#f0f0f0' } },
      // Days are written short in the page's language and level, as on every other chart.
      x: { ticks: { font: small(), maxRotation: 45, ...xTicksFor(spec.labels).ticks }, grid: { display: false } },
    };
  }
  return {
    type,
    data: { labels: spec.labels, datasets: spec.datasets.map((ds, k) => buildDataset(ds, k, type, palette)) },
    options,
  };
}
