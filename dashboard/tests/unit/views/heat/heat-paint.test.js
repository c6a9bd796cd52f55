import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  heatColour, heatRgb, buildDots, depthGuides, nearestPoint, placeTip, buildTip, totalWeight, interactionsText,
} from '../../../../src/views/heat/heat-paint.js';
import { each } from '../../helpers/each.js';

test('colour ramp: stops, worked examples, continuity at the borders', () => {
  const cases = [
    { t: 0.0001, want: [74, 144, 184] },
    { t: 0.1, want: [74, 163, 212] },
    { t: 0.25, want: [74, 192, 255] },
    { t: 0.375, want: [109, 206, 128] },
    { t: 0.5, want: [144, 220, 0] },
    { t: 0.6, want: [184, 211, 10] },
    { t: 0.75, want: [245, 197, 24] },
    { t: 1, want: [232, 83, 42] },
  ];
  each(cases, (c) => assert.deepEqual(heatRgb(c.t), c.want, `t=${c.t}`));
  assert.equal(heatColour(1, 0.92), 'rgba(232,83,42,0.92)');
  assert.equal(heatColour(0.5, 0), 'rgba(144,220,0,0)');
  each([0.25, 0.5, 0.75], (border) => {
    const below = heatRgb(border - 1e-9);
    const at = heatRgb(border);
    below.forEach((v, i) => assert.ok(Math.abs(v - at[i]) <= 1, `continuous at ${border}`));
  });
});

test('dots: t against the largest weight, radius, centre colour, unreadable positions skipped', () => {
  const dots = buildDots([
    { x: 50, y: 10, weight: 10 },
    { x: 10, y: 50, weight: 5 },
    { x: 0, y: 0, weight: 1 },
    { x: 'abc', y: 5, weight: 10 },
    { y: 5, weight: 10 },
    { x: 100, y: 100 },
  ]);
  assert.deepEqual(dots.map((d) => [d.px, d.py, d.r, d.stops[0][1]]), [
    [270, 75.60000000000001, 64, 'rgba(232,83,42,0.92)'],
    [54, 378, 32, 'rgba(144,220,0,0.92)'],
    [0, 0, 18, 'rgba(74,163,212,0.92)'],
    [540, 756, 18, 'rgba(74,163,212,0.92)'],
  ]);
  assert.deepEqual(dots[1].stops.map((s) => s[0]), [0, 0.5, 1]);
  assert.equal(dots[1].stops[1][1], 'rgba(144,220,0,0.45)');
  assert.equal(dots[1].stops[2][1], 'rgba(144,220,0,0)');
  assert.deepEqual(buildDots(undefined), []);
});

test('depth guides at the fixed buffer size', () => {
  const g = depthGuides();
  assert.deepEqual(g.bands, [189.5, 378.5, 567.5]);
  assert.equal(g.foldY, 227.5);
  assert.deepEqual(g.labels.map((l) => [l.text, l.y]), [['0%', 11], ['25%', 200], ['50%', 389], ['75%', 578], ['100%', 753]]);
  assert.equal(g.labels[0].x, 536);
});

test('totals and the interactions text', () => {
  assert.equal(totalWeight([{ weight: 2 }, {}, { weight: 0 }, { weight: 3 }]), 5);
  const cases = [[1, '1 interaction'], [0, '0 interactions'], [1500, '1.5K interactions'], [2, '2 interactions']];
  each(cases, ([n, want]) => assert.equal(interactionsText(n), want));
});

test('hotspot hit test: circle on screen, nearest first, first of equals', () => {
  const pts = [{ x: 50, y: 50, weight: 1 }, { x: 50, y: 50, weight: 2 }, { x: 'n', y: 50 }];
  const px20 = 20 / 540 * 100; // 20 px right of the dot on a 540 px wide canvas
  const hit = nearestPoint(pts, 50 + px20, 50);
  assert.equal(hit.point, pts[0]);
  assert.ok(Math.abs(hit.dist - 3.7) < 0.01);
  assert.equal(nearestPoint(pts, 50 + 40 / 540 * 100, 50), null, '40 px to the right hides');
  assert.equal(nearestPoint(pts, 50, 50 + 40 / 756 * 100), null, '40 px below hides');
  assert.equal(nearestPoint(pts, 50, 50 + 20 / 756 * 100).point, pts[0], '20 px below shows');
  assert.equal(nearestPoint([{ x: 'n', y: 50 }], 50, 50), null, 'unreadable positions are never found');
  assert.equal(nearestPoint([], 1, 1), null);
});

test('tooltip placement flips near the right and bottom edges and keeps 2 px inside', () => {
  const cases = [
    { name: 'room on both sides', in: { px: 100, py: 100, wrapW: 600, wrapH: 800, tipH: 80 }, want: { left: 106, top: 106 } },
    { name: 'right edge flips left', in: { px: 500, py: 100, wrapW: 600, wrapH: 800, tipH: 80 }, want: { left: 270, top: 106 } },
    { name: 'bottom edge flips up', in: { px: 100, py: 750, wrapW: 600, wrapH: 800, tipH: 80 }, want: { left: 106, top: 664 } },
    { name: 'narrow wrap clamps at 2', in: { px: 50, py: 10, wrapW: 200, wrapH: 50, tipH: 100 }, want: { left: 2, top: 2 } },
  ];
  each(cases, (c) => assert.deepEqual(placeTip(c.in), c.want, c.name));
});

test('tooltip markup: plural, position, trimmed and cut labels, tag badge, escaping', () => {
  assert.equal(buildTip({ x: 42.4, y: 17.5, weight: 3 }), '<div class="vlt-hm-tip-head">3 clicks · (42%, 18%)</div>');
  assert.match(buildTip({ x: 1, y: 2, weight: 1 }), /1 click · \(1%, 2%\)/);
  const tip = buildTip({ x: 1, y: 2, weight: 4, elements: [
    { text: `  ${'a'.repeat(40)}  `, tag: 'button', count: 1500 },
    { text: '   ', count: 2 },
    { text: '<img src=x>', tag: 'a"b', count: 1 },
  ] });
  assert.ok(tip.includes(`<td>${'a'.repeat(34)}… <span class="vlt-hm-tag">&lt;button&gt;</span></td><td>1.5K</td>`));
  assert.ok(tip.includes('<tr><td>—</td><td>2</td></tr>'));
  assert.ok(tip.includes('&lt;img src=x&gt; <span class="vlt-hm-tag">&lt;a&quot;b&gt;</span>'));
  assert.ok(!tip.includes('<img'));
});
