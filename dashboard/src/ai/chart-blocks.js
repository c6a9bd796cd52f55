// Chart blocks in chat messages: found, taken out of the text, checked into plain data for Chart.js.
// Pure: no DOM. Labels and dataset names go only to Chart.js, never into markup.
import { t } from '../i18n/i18n.js';

// Three backticks, "chart", a line feed, the shortest JSON text, a line feed, three backticks.
const OPEN = '```chart\n';
const CLOSE = '\n```';
const TYPES = ['line', 'doughnut'];

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function toLabel(value) {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

// A value that is not a number is a gap in the series, not a zero.
function toPoint(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value);
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

// -> { type, labels, datasets: [{ label, data }] }, or null when the JSON holds no description.
export function toChartSpec(value) {
  if (!isRecord(value)) return null;
  const datasets = Array.isArray(value.datasets) ? value.datasets : [];
  return {
    type: TYPES.includes(value.type) ? value.type : 'bar',
    labels: Array.isArray(value.labels) ? value.labels.map(toLabel) : [],
    datasets: datasets.map((ds) => ({
      label: isRecord(ds) ? toLabel(ds.label) : '',
      data: isRecord(ds) && Array.isArray(ds.data) ? ds.data.map(toPoint) : [],
    })),
  };
}

function parseSpec(json) {
  try {
    return toChartSpec(JSON.parse(json));
  } catch {
    return null;
  }
}

// The message as pieces, in one pass: { text } between blocks, { body } for each block. A block is
// its opening line and the first closing "\n```" after it; once an opening finds no closing, no
// later one can, so the rest is text. Each character is looked at a bounded number of times, so an
// answer of blocks that open and never close takes time linear in its length.
export function splitChartBlocks(message) {
  const source = message == null ? '' : String(message);
  const pieces = [];
  let at = 0;
  while (at < source.length) {
    const open = source.indexOf(OPEN, at);
    const close = open < 0 ? -1 : source.indexOf(CLOSE, open + OPEN.length);
    if (close < 0) break;
    if (open > at) pieces.push({ text: source.slice(at, open) });
    pieces.push({ body: source.slice(open + OPEN.length, close) });
    at = close + CLOSE.length;
  }
  if (at < source.length) pieces.push({ text: source.slice(at) });
  return pieces;
}

function replaceBlocks(message, placeholder) {
  return splitChartBlocks(message).map((p) => (p.body === undefined ? p.text : placeholder)).join('');
}

// -> { text: the message without its chart blocks, trimmed; charts: [{ index, spec }] }.
// `index` counts every block, drawn or not, so canvas ids stay in block order.
export function extractChartBlocks(message) {
  const charts = [];
  let index = 0;
  let text = '';
  for (const piece of splitChartBlocks(message)) {
    if (piece.body === undefined) {
      text += piece.text;
      continue;
    }
    const spec = parseSpec(piece.body);
    if (spec) charts.push({ index, spec });
    index += 1;
  }
  return { text: text.trim(), charts };
}

export function toCopyText(message) {
  return replaceBlocks(message, t('chat.chartCopy')).trim();
}

export function toReadAloudText(message) {
  return replaceBlocks(message, t('chat.chartSpoken')).trim();
}

// "c-ai-<ms>-<index>-<4 base-36 chars>"; the clock and the randomness are passed in for tests.
export function buildChartCanvasId(index, now = Date.now(), random = Math.random) {
  let tail = '';
  while (tail.length < 4) tail += Math.floor(random() * 36).toString(36);
  return `c-ai-${now}-${index}-${tail}`;
}
