// Pure parts of the click heat map: colour ramp, dot geometry, hit test, tooltip text and placement.
import { esc } from '../../ui/format.js';
import { fmt, pctText } from '../../i18n/formats.js';
import { t, tHtml } from '../../i18n/i18n.js';
import { toNumber } from '../../lib/numbers.js';

export const CANVAS_W = 540;
export const CANVAS_H = 756;
export const HIT_RADIUS = 5.5;
export const TIP_W = 224;

// Stops at 0, .25, .5, .75 and 1: blue, cyan, green, yellow, red-orange.
const STOPS = [
  [74, 144, 184],
  [74, 192, 255],
  [144, 220, 0],
  [245, 197, 24],
  [232, 83, 42],
];

export function heatRgb(t) {
  // Weights outside (0, 1] only come from odd site data; keep the channels inside the ramp.
  const v = Math.min(1, Math.max(0, Number(t) || 0));
  const seg = Math.min(3, Math.floor(v / 0.25));
  const s = (v - seg * 0.25) / 0.25;
  const [a, b] = [STOPS[seg], STOPS[seg + 1]];
  return a.map((c, i) => Math.round(c + (b[i] - c) * s));
}

export function heatColour(t, alpha) {
  const [r, g, b] = heatRgb(t);
  return `rgba(${r},${g},${b},${alpha})`;
}

// Weight used for drawing: absent, 0 or unreadable counts as 1.
export function drawWeight(point) {
  const w = Number(point?.weight);
  return Number.isFinite(w) && w !== 0 ? w : 1;
}

export function totalWeight(points) {
  return (points || []).reduce((sum, p) => sum + (Number(p?.weight) || 0), 0);
}

export function interactionsText(total) {
  return t('heat.interactions', { n: total, count: fmt(total) });
}

// A position is a number or numeric text; anything else leaves the point out.
export function pointPosition(point) {
  const x = point ? toNumber(point.x) : null;
  const y = point ? toNumber(point.y) : null;
  return x !== null && y !== null ? { x, y } : null;
}

// Drawing instructions for the heat dots, in list order (later ones paint over earlier ones).
export function buildDots(points, W = CANVAS_W, H = CANVAS_H) {
  const list = Array.isArray(points) ? points : [];
  if (!list.length) return [];
  const maxW = list.reduce((m, p) => Math.max(m, drawWeight(p)), -Infinity);
  const dots = [];
  const stopsByT = new Map(); // points share few weights; their colour stops are made once
  for (const p of list) {
    const pos = pointPosition(p);
    if (!pos) continue;
    const t = drawWeight(p) / maxW;
    let stops = stopsByT.get(t);
    if (!stops) {
      stops = [[0, heatColour(t, 0.92)], [0.5, heatColour(t, 0.45)], [1, heatColour(t, 0)]];
      stopsByT.set(t, stops);
    }
    dots.push({ px: pos.x / 100 * W, py: pos.y / 100 * H, r: Math.max(18, Math.round(t * 64)), stops });
  }
  return dots;
}

// Depth guides: band lines, fold line and the percentage labels at their baselines.
export function depthGuides(W = CANVAS_W, H = CANVAS_H) {
  const fractions = [0, 0.25, 0.5, 0.75, 1];
  return {
    bands: [0.25, 0.5, 0.75].map((f) => Math.round(f * H) + 0.5),
    foldY: Math.round(0.3 * H) + 0.5,
    labels: fractions.map((f) => ({
      text: pctText(f * 100),
      x: W - 4,
      y: f === 1 ? Math.round(f * H) - 3 : Math.max(11, Math.round(f * H) + 11),
    })),
  };
}

// Nearest point to the pointer (both in percent); distance measured in percent of the canvas width.
export function nearestPoint(points, mx, my, W = CANVAS_W, H = CANVAS_H) {
  let best = null;
  let bestDist = Infinity;
  for (const p of points || []) {
    const pos = pointPosition(p);
    if (!pos) continue;
    const dx = pos.x - mx;
    const dy = (pos.y - my) * H / W;
    const dist = Math.sqrt(dx * dx + dy * dy);
    if (dist < bestDist) {
      best = p;
      bestDist = dist;
    }
  }
  return best && bestDist < HIT_RADIUS ? { point: best, dist: bestDist } : null;
}

// Tooltip position inside the wrap; flips left/up near the right/bottom edge.
export function placeTip({ px, py, wrapW, wrapH, tipH }) {
  let tx = px + 6;
  let ty = py + 6;
  if (tx + TIP_W > wrapW - 4) tx = px - TIP_W - 6;
  if (ty + tipH > wrapH - 4) ty = py - tipH - 6;
  return { left: Math.max(2, tx), top: Math.max(2, ty) };
}

export function cutText(text, max) {
  return text.length > max ? `${text.slice(0, max)}…` : text;
}

export function tagBadge(tag) {
  return tag ? `<span class="vlt-hm-tag">&lt;${esc(tag)}&gt;</span>` : '';
}

export function buildTip(dot) {
  const weight = dot?.weight;
  const pos = pointPosition(dot) || { x: 0, y: 0 };
  let html = `<div class="vlt-hm-tip-head">${tHtml('heat.clicks', { n: Number(weight), count: fmt(weight) })}`
    + ` · (${pctText(Math.round(pos.x))}, ${pctText(Math.round(pos.y))})</div>`;
  const elements = Array.isArray(dot?.elements) ? dot.elements : [];
  if (elements.length) {
    const rows = elements.map((el) => {
      const label = cutText(String(el?.text ?? '').trim() || '—', 34);
      const tag = el?.tag ? ` ${tagBadge(el.tag)}` : '';
      return `<tr><td>${esc(label)}${tag}</td><td>${fmt(el?.count)}</td></tr>`;
    });
    html += `<table class="vlt-hm-tip-tbl">${rows.join('')}</table>`;
  }
  return html;
}
