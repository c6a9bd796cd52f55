// Painting the heat map on its 2D canvas and the hotspot tooltip that follows the pointer.
import { buildDots, depthGuides, nearestPoint, placeTip, buildTip } from './heat-paint.js';

const FONT = '10px -apple-system,BlinkMacSystemFont,sans-serif';

function line(ctx, y, W) {
  ctx.beginPath();
  ctx.moveTo(0, y);
  ctx.lineTo(W, y);
  ctx.stroke();
}

export function drawCanvas(canvas, heatData) {
  const ctx = canvas.getContext && canvas.getContext('2d');
  if (!ctx) return;
  const W = canvas.width;
  const H = canvas.height;
  const guides = depthGuides(W, H);
  ctx.fillStyle = '#111c2b';
  ctx.fillRect(0, 0, W, H);

  ctx.strokeStyle = 'rgba(255,255,255,0.06)';
  ctx.lineWidth = 1;
  for (const y of guides.bands) line(ctx, y, W);

  ctx.save();
  ctx.strokeStyle = 'rgba(74,144,184,0.4)';
  ctx.setLineDash([6, 4]);
  line(ctx, guides.foldY, W);
  ctx.restore();
  ctx.font = FONT;
  ctx.fillStyle = 'rgba(74,144,184,0.65)';
  ctx.textAlign = 'left';
  ctx.fillText('above fold', 6, guides.foldY - 4);

  ctx.fillStyle = 'rgba(255,255,255,0.22)';
  ctx.textAlign = 'right';
  for (const label of guides.labels) ctx.fillText(label.text, label.x, label.y);
  ctx.textAlign = 'left';

  for (const dot of buildDots(heatData, W, H)) {
    const grad = ctx.createRadialGradient(dot.px, dot.py, 0, dot.px, dot.py, dot.r);
    for (const [offset, colour] of dot.stops) grad.addColorStop(offset, colour);
    ctx.fillStyle = grad;
    ctx.beginPath();
    ctx.arc(dot.px, dot.py, dot.r, 0, Math.PI * 2);
    ctx.fill();
  }
}

export function bindHotspotTooltip(canvas, data) {
  const tip = document.getElementById('vlt-hm-tip');
  if (!tip) return;
  canvas.style.cursor = 'crosshair';
  const hide = () => { tip.style.display = 'none'; };
  canvas.addEventListener('pointermove', (ev) => {
    const rect = canvas.getBoundingClientRect();
    if (!rect.width || !rect.height) return hide();
    const mx = (ev.clientX - rect.left) / rect.width * 100;
    const my = (ev.clientY - rect.top) / rect.height * 100;
    const hit = nearestPoint(data, mx, my);
    if (!hit) return hide();
    tip.innerHTML = buildTip(hit.point);
    const wrap = canvas.parentElement.getBoundingClientRect();
    const tipH = tip.offsetHeight || 100;
    const pos = placeTip({
      px: ev.clientX - wrap.left, py: ev.clientY - wrap.top, wrapW: wrap.width, wrapH: wrap.height, tipH,
    });
    tip.style.left = `${pos.left}px`;
    tip.style.top = `${pos.top}px`;
    tip.style.display = 'block';
    return undefined;
  });
  canvas.addEventListener('pointerleave', hide);
}
