// A chart's figures as a table, and the chart's spoken name. Pure: takes Chart.js's type and data.

import { t } from '../i18n/i18n.js';
import { formatDay, fmtFigure, fmtPct } from '../i18n/formats.js';

const KINDS = { line: 'chart.line', bar: 'chart.bar', doughnut: 'chart.doughnut', pie: 'chart.pie' };
const DAY = /^\d{4}-\d{2}-\d{2}/;

// A figure as the table shows it: grouped digits, at most two decimals; a gap stays a gap.
export function toFigureText(value) {
  const v = value && typeof value === 'object' ? value.y : value;
  if (v === null || v === undefined || v === '') return '—';
  const n = Number(v);
  if (!Number.isFinite(n)) return String(v);
  return fmtFigure(n);
}

function shareText(value, total) {
  const n = Number(value);
  if (!total || !Number.isFinite(n)) return '—';
  return fmtPct(n / total * 100);
}

// -> { name, caption, head: [...], rows: [[label, figure, ...]] }. A doughnut gets each slice's share.
export function buildChartTable(type, data, title) {
  const labels = Array.isArray(data?.labels) ? data.labels : [];
  const datasets = Array.isArray(data?.datasets) ? data.datasets : [];
  const round = type === 'doughnut' || type === 'pie';
  const first = labels.length && labels.every((l) => DAY.test(String(l)));
  const head = [t(first ? 'chart.date' : 'chart.label'), ...datasets.map((ds) => ds.label || t(round ? 'chart.value' : 'chart.count'))];
  const totals = datasets.map((ds) => (Array.isArray(ds.data) ? ds.data : [])
    .reduce((sum, v) => sum + (Number.isFinite(Number(v)) ? Number(v) : 0), 0));
  if (round && datasets.length === 1) head.push(t('chart.share'));
  const rows = labels.map((label, i) => {
    const row = [first ? formatDay(label) : String(label ?? ''), ...datasets.map((ds) => toFigureText(ds.data?.[i]))];
    if (round && datasets.length === 1) row.push(shareText(datasets[0].data?.[i], totals[0]));
    return row;
  });
  const caption = title || datasets.map((ds) => ds.label).filter(Boolean).join(t('chart.and')) || t('chart.chart');
  return { name: KINDS[type] ? t('chart.name', { caption, kind: t(KINDS[type]) }) : caption, caption, head, rows };
}
