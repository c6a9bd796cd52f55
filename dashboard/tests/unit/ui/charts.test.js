import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PALETTE, buildLineConfig, buildBarConfig, buildDoughnutConfig, tmplKpiGrid, drawLineAfterPaint } from '../../../src/ui/charts.js';
import { each } from '../helpers/each.js';

// Chart.js resolves an indexable option past its end by wrapping around.
const colourAt = (list, i) => list[i % list.length];

test('palette: colours that tell series apart', () => {
  assert.equal(new Set(PALETTE.map((c) => c.toLowerCase())).size, PALETTE.length);
  each(PALETTE, (c) => assert.match(c, /^#[0-9a-f]{6}$/i, 'plain hex, so an alpha suffix can be added'));
});

test('line: series colours by position, legend only for several series', () => {
  const one = buildLineConfig(['d1', 'd2'], [{ label: 'Pageviews', data: [1, 2] }]);
  assert.equal(one.type, 'line');
  assert.equal(one.options.plugins.legend.display, false);
  assert.equal(one.data.datasets[0].borderColor, PALETTE[0]);
  assert.equal(one.options.scales.y.beginAtZero, true);
  const many = buildLineConfig([], Array.from({ length: 13 }, (_, i) => ({ label: 's' + i, data: [] })));
  assert.equal(many.options.plugins.legend.display, true);
  assert.equal(many.data.datasets[12].borderColor, PALETTE[0], 'series 13 wraps to the first colour');
  assert.equal(buildLineConfig([], []).options.plugins.legend.display, false, 'empty chart, no legend');
});

test('bar: 15 values colour bars 13 to 15 like bars 1 to 3; default label; orientation', () => {
  const values = Array.from({ length: 15 }, (_, i) => i);
  const cfg = buildBarConfig(values.map(String), values);
  const ds = cfg.data.datasets[0];
  assert.equal(ds.label, 'Count');
  assert.equal(ds.backgroundColor.length, 12);
  each([[12, 0], [13, 1], [14, 2]], ([a, b]) => {
    assert.equal(colourAt(ds.backgroundColor, a), colourAt(ds.backgroundColor, b));
    assert.equal(colourAt(ds.borderColor, a), PALETTE[b]);
  });
  assert.equal(cfg.options.indexAxis, 'x');
  assert.equal(cfg.options.plugins.legend.display, false);
  assert.equal(buildBarConfig(['a'], [1], 'Views', true).options.indexAxis, 'y');
  assert.equal(buildBarConfig(['a'], [1], '', true).data.datasets[0].label, 'Count');
  assert.equal(buildBarConfig(['a', 'b'], [1, 2]).data.datasets[0].backgroundColor.length, 2, 'first min(n, 12) colours');
});

test('doughnut: each slice in its palette colour, a legend, no axes', () => {
  const cfg = buildDoughnutConfig(['a', 'b'], [3, 4]);
  const [first, second] = cfg.data.datasets[0].backgroundColor;
  assert.ok(first.startsWith(PALETTE[0]) && second.startsWith(PALETTE[1]), `${first}, ${second}`);
  assert.notEqual(cfg.options.plugins.legend.display, false);
  assert.equal(cfg.options.scales, undefined);
});

test('tmplKpiGrid: cards in order, value before label', () => {
  assert.equal(tmplKpiGrid([{ label: 'Views', value: '1.0K' }, { label: 'Rate', value: '5.0%' }]),
    '<div class="vlt-kpi-grid">' +
    '<div class="vlt-kpi-card"><div class="vlt-kpi-value">1.0K</div><div class="vlt-kpi-label">Views</div></div>' +
    '<div class="vlt-kpi-card"><div class="vlt-kpi-value">5.0%</div><div class="vlt-kpi-label">Rate</div></div>' +
    '</div>');
});

test('line: a series may restyle itself (a dashed period to compare with) and keeps its palette colour', () => {
  const config = buildLineConfig(['d1'], [
    { label: 'Pageviews', data: [1] },
    { label: 'Previous period', data: [2], style: { borderDash: [6, 4], fill: false, pointRadius: 0 } },
  ]);
  const [now, before] = config.data.datasets;
  assert.deepEqual([now.borderDash, now.fill], [undefined, true]);
  assert.deepEqual([before.borderDash, before.fill, before.pointRadius, before.borderColor], [[6, 4], false, 0, PALETTE[1]]);
  assert.equal('style' in before, false, 'the option itself is not handed to the chart');
});

test('tmplKpiGrid: markup below the label when an item brings some', () => {
  assert.equal(tmplKpiGrid([{ label: 'Views', value: '1', extra: '<div class="x"></div>' }]),
    '<div class="vlt-kpi-grid"><div class="vlt-kpi-card"><div class="vlt-kpi-value">1</div>' +
    '<div class="vlt-kpi-label">Views</div><div class="x"></div></div></div>');
});

test('line: note markers bring the marker plugin and its options; without them the config is as before', () => {
  const marks = [{ date: 'd1', index: 0, texts: ['Launch'] }];
  const config = buildLineConfig(['d1'], [{ label: 'Pageviews', data: [1] }], marks);
  assert.deepEqual(config.plugins.map((p) => p.id), ['vltNotes']);
  assert.deepEqual(config.options.plugins.vltNotes, { marks });
  const plain = buildLineConfig(['d1'], [{ label: 'Pageviews', data: [1] }]);
  assert.equal('plugins' in plain, false);
  assert.equal('vltNotes' in plain.options.plugins, false);
});

test('line after paint: made once the frame showing the figures has run; at once in a hidden page', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const saved = { Chart: globalThis.Chart, document: globalThis.document, requestAnimationFrame: globalThis.requestAnimationFrame };
  t.after(() => Object.assign(globalThis, saved));
  const made = [];
  let frames = [];
  globalThis.Chart = class { constructor(canvas) { made.push(canvas.id); } };
  globalThis.requestAnimationFrame = (callback) => frames.push(callback);
  globalThis.document = { visibilityState: 'visible', getElementById: (id) => ({ id }) };
  const frame = () => {
    const due = frames;
    frames = [];
    for (const callback of due) callback(0);
    t.mock.timers.tick(0);
  };

  drawLineAfterPaint('c-shown', ['d1'], [{ label: 'Pageviews', data: [1] }]);
  t.mock.timers.tick(0);
  assert.deepEqual(made, [], 'not before a frame');
  frame();
  assert.deepEqual(made, ['c-shown'], 'after the frame that paints the figures');

  globalThis.document.visibilityState = 'hidden';
  drawLineAfterPaint('c-hidden', ['d1'], [{ label: 'Pageviews', data: [1] }]);
  t.mock.timers.tick(0);
  assert.deepEqual(made, ['c-shown', 'c-hidden'], 'a hidden page has no frames to wait for');

  // Shown, but its frames held back: made after a while all the same.
  globalThis.document.visibilityState = 'visible';
  drawLineAfterPaint('c-held', ['d1'], [{ label: 'Pageviews', data: [1] }]);
  t.mock.timers.tick(2999);
  assert.deepEqual(made, ['c-shown', 'c-hidden']);
  t.mock.timers.tick(1);
  assert.deepEqual(made, ['c-shown', 'c-hidden', 'c-held']);
  frame();
  frame();
  assert.equal(made.length, 3, 'made once');
});

// Where a person reads a day on a chart (its axis, its tooltip's title) it is written in the page's
// language; the data keep the plugin's days. Other labels stay as they are.
test('day charts write their days in the page\'s language, in the Overview and in a chat answer', async () => {
  const { setLanguage } = await import('../../../src/i18n/i18n.js');
  const { buildAiChartConfig } = await import('../../../src/ai/chart-config.js');
  const fr = (await import('../../../src/i18n/messages/fr.js')).default;
  const days = ['2027-01-02', '2027-01-03'];
  const tick = (cfg) => cfg.options.scales.x.ticks.callback.call({ getLabelForValue: (i) => days[i] }, 1);
  const title = (cfg) => cfg.options.plugins.tooltip.callbacks.title([{ label: '2027-01-03' }]);
  setLanguage('fr', fr);
  try {
    const line = buildLineConfig(days, [{ label: 'Pages vues', data: [1, 2] }]);
    const ai = buildAiChartConfig({ type: 'bar', labels: days, datasets: [{ label: 'Vues', data: [1, 2] }] });
    each([
      { name: 'Overview axis', got: tick(line), want: '3 janv.' },
      { name: 'Overview tooltip', got: title(line), want: '3 janv. 2027' },
      { name: 'chat axis', got: tick(ai), want: '3 janv.' },
      { name: 'chat tooltip', got: title(ai), want: '3 janv. 2027' },
      { name: 'chat axis level', got: ai.options.scales.x.ticks.maxRotation, want: 0 },
    ], (c) => assert.equal(c.got, c.want, c.name));
    assert.deepEqual(line.data.labels, days, 'the data keep the days');
    const pages = buildLineConfig(['/', '/shop'], [{ label: 'x', data: [1, 2] }]);
    assert.equal(pages.options.plugins.tooltip.callbacks, undefined, 'pages are not days');
  } finally {
    setLanguage('en');
  }
});
