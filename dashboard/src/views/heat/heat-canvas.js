// Painting the heat map on its 2D canvas and the hotspot tooltip that follows the pointer.
import { buildDots, depthGuides, nearestPoint, placeTip, buildTip } from './heat-paint.js';
import { t } from '../../i18n/i18n.js';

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
  ctx.fillText(t('heat.aboveFold'), 6, guides.foldY - 4);

  ctx.fillStyle = 'rgba(255,255,255,0.22)';
  ctx.textAlign = 'right';
  for (const label of guides.labels) ctx.fillText(label.text, label.x, label.y);
  ctx.textAlign = 'left';

  // One pre-painted glow per distinct radius and colour, stamped with drawImage: far cheaper than a
  // radial-gradient fill per point when thousands of points share a few weights.
  const sprites = new Map();
  for (const dot of buildDots(heatData, W, H)) {
    const key = `${dot.r}|${dot.stops[0][1]}`;
    let sprite = sprites.get(key);
    if (sprite === undefined) {
      sprite = paintSprite(canvas, dot);
      sprites.set(key, sprite);
    }
    if (sprite) ctx.drawImage(sprite, dot.px - dot.r, dot.py - dot.r);
    else paintDot(ctx, dot.px, dot.py, dot);
  }
}

function paintDot(ctx, x, y, dot) {
  const grad = ctx.createRadialGradient(x, y, 0, x, y, dot.r);
  for (const [offset, colour] of dot.stops) grad.addColorStop(offset, colour);
  ctx.fillStyle = grad;
  ctx.beginPath();
  ctx.arc(x, y, dot.r, 0, Math.PI * 2);
  ctx.fill();
}

// A transparent square holding one glow centred in it; null when no second canvas can be made.
function paintSprite(canvas, dot) {
  const doc = canvas.ownerDocument;
  const sprite = doc && doc.createElement ? doc.createElement('canvas') : null;
  const sctx = sprite && sprite.getContext ? sprite.getContext('2d') : null;
  if (!sctx) return null;
  sprite.width = dot.r * 2;
  sprite.height = dot.r * 2;
  paintDot(sctx, dot.r, dot.r, dot);
  return sprite;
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
