// A Chart.js plugin drawing thin vertical markers at x positions of a line chart, with the marker's
// text shown while the pointer is near it. Options: plugins.vltNotes.marks = [{ date, index, texts }].
// Drawn on the canvas, so the texts never become markup.
import { formatDay } from '../i18n/formats.js';

export const NOTE_MARKS_ID = 'vltNotes';
// Amber reads on the light and the dark surface alike and is not a palette colour.
const LINE_COLOUR = '#d97706';
const LABEL_BG = 'rgba(15, 23, 42, .92)';
const NEAR_PX = 6;
const MAX_LABEL_PX = 260;

const marksOf = (opts) => (opts && Array.isArray(opts.marks) ? opts.marks : []);

function markX(chart, mark) {
  const x = chart.scales.x;
  return x ? x.getPixelForValue(mark.index) : NaN;
}

// Cuts a text to fit `width`, ending in an ellipsis.
function fitText(ctx, text, width) {
  if (ctx.measureText(text).width <= width) return text;
  const chars = Array.from(text);
  while (chars.length && ctx.measureText(chars.join('') + '…').width > width) chars.pop();
  return chars.join('') + '…';
}

function drawLabel(chart, mark, x) {
  const { ctx, chartArea } = chart;
  const lines = [formatDay(mark.date), ...mark.texts].map((t) => fitText(ctx, String(t), MAX_LABEL_PX));
  const lineH = 15;
  const width = Math.min(MAX_LABEL_PX, Math.max(...lines.map((l) => ctx.measureText(l).width))) + 12;
  const height = lines.length * lineH + 8;
  const left = Math.max(chartArea.left, Math.min(x + 6, chartArea.right - width));
  const top = chartArea.top + 4;
  ctx.fillStyle = LABEL_BG;
  ctx.fillRect(left, top, width, height);
  ctx.fillStyle = '#ffffff';
  ctx.textBaseline = 'top';
  lines.forEach((line, i) => ctx.fillText(line, left + 6, top + 4 + i * lineH));
}

export const noteMarksPlugin = {
  id: NOTE_MARKS_ID,
  afterDatasetsDraw(chart, _args, opts) {
    const marks = marksOf(opts);
    if (!marks.length || !chart.chartArea) return;
    const { ctx, chartArea } = chart;
    ctx.save();
    ctx.strokeStyle = LINE_COLOUR;
    ctx.lineWidth = 1.5;
    ctx.setLineDash([4, 3]);
    for (const mark of marks) {
      const x = markX(chart, mark);
      if (!Number.isFinite(x) || x < chartArea.left - 1 || x > chartArea.right + 1) continue;
      ctx.beginPath();
      ctx.moveTo(x, chartArea.top);
      ctx.lineTo(x, chartArea.bottom);
      ctx.stroke();
    }
    ctx.setLineDash([]);
    const hover = chart.$vltNoteHover;
    if (hover && marks.includes(hover)) {
      ctx.font = '12px sans-serif';
      drawLabel(chart, hover, markX(chart, hover));
    }
    ctx.restore();
  },
  afterEvent(chart, args, opts) {
    const e = args.event;
    let near = null;
    if (e.type === 'mousemove' && chart.chartArea) {
      near = marksOf(opts).find((m) => Math.abs(markX(chart, m) - e.x) <= NEAR_PX) || null;
    }
    if (near !== (chart.$vltNoteHover || null)) {
      chart.$vltNoteHover = near;
      args.changed = true;
    }
  },
};
