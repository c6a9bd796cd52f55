import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  extractChartBlocks, toChartSpec, toCopyText, toReadAloudText, buildChartCanvasId,
} from '../../../src/ai/chart-blocks.js';
import { buildAiChartConfig } from '../../../src/ai/chart-config.js';
import { PALETTE } from '../../../src/ui/charts.js';

const block = (json) => '```chart\n' + json + '\n```';
const BAR = '{"type":"bar","labels":["A","B"],"datasets":[{"label":"Views","data":[10,20]}]}';
const LINE = '{"type":"line","labels":["d1"],"datasets":[{"label":"V","data":[1]}]}';

test('chart blocks: each one found, taken out of the text, in order', () => {
  const cases = [
    {
      name: 'two blocks, two charts in order',
      input: `Intro\n${block(BAR)}\nmiddle\n${block(LINE)}\nend`,
      text: 'Intro\n\nmiddle\n\nend',
      types: ['bar', 'line'],
      indexes: [0, 1],
    },
    { name: 'JSON that does not parse leaves no trace', input: `a ${block('{oops')} b`, text: 'a  b', types: [], indexes: [] },
    { name: 'a broken block still counts for the index', input: `${block('nope')}${block(LINE)}`, text: '', types: ['line'], indexes: [1] },
    { name: 'JSON that is not an object draws nothing', input: `${block('[1,2]')}${block('null')}${block('"x"')}`, text: '', types: [], indexes: [] },
    { name: 'closing fence without a line feed is no chart block', input: '```chart\n{"a":1}```', text: '```chart\n{"a":1}```', types: [], indexes: [] },
    { name: 'shortest text between the line feeds', input: `${block('{}')}x\n\`\`\``, text: 'x\n```', types: ['bar'], indexes: [0] },
    { name: 'no block at all, text trimmed', input: '  plain  \n', text: 'plain', types: [], indexes: [] },
  ];
  for (const c of cases) {
    const got = extractChartBlocks(c.input);
    assert.equal(got.text, c.text, c.name);
    assert.deepEqual(got.charts.map((x) => x.spec.type), c.types, c.name);
    assert.deepEqual(got.charts.map((x) => x.index), c.indexes, c.name);
  }
});

test('chart spec: only type, labels and datasets survive, as plain data', () => {
  const cases = [
    [{}, { type: 'bar', labels: [], datasets: [] }, 'everything absent'],
    [{ type: 'pie', labels: 'A', datasets: {} }, { type: 'bar', labels: [], datasets: [] }, 'unknown type and wrong shapes'],
    [{ type: 'doughnut', labels: ['a', 2, null, { x: 1 }] }, { type: 'doughnut', labels: ['a', '2', '', ''], datasets: [] }, 'labels become text'],
    [{ datasets: [{ data: [1, '2', 'x', null, Infinity] }, 'junk', { label: 7 }] },
      { type: 'bar', labels: [], datasets: [{ label: '', data: [1, 2, null, null, null] }, { label: '', data: [] }, { label: '7', data: [] }] },
      'non-numbers are gaps, not zeros'],
    [{ type: 'line', labels: [], datasets: [], extra: '<script>', onload: 'x' }, { type: 'line', labels: [], datasets: [] }, 'other fields dropped'],
  ];
  for (const [input, want, name] of cases) assert.deepEqual(toChartSpec(input), want, name);
});

test('hostile chart JSON stays data: labels reach only the chart configuration', () => {
  const evil = '<img src=x onerror=alert(1)>';
  const { text, charts } = extractChartBlocks(block(`{"labels":${JSON.stringify([evil])},"datasets":[{"label":${JSON.stringify(evil)},"data":[1]}],"__proto__":{"polluted":1}}`));
  assert.equal(text, '');
  assert.equal(charts[0].spec.labels[0], evil);
  assert.equal(charts[0].spec.datasets[0].label, evil);
  assert.equal({}.polluted, undefined);
});

test('copy and read-aloud texts replace each chart block', () => {
  const msg = `  Top pages:\n${block(BAR)}\nand\n${block('broken')}  `;
  assert.equal(toCopyText(msg), 'Top pages:\n[Chart]\nand\n[Chart]');
  assert.equal(toReadAloudText(msg), 'Top pages:\nChart shown.\nand\nChart shown.');
  assert.equal(toCopyText('```chart\n{}```'), '```chart\n{}```', 'not a chart block');
});

test('canvas ids: time, index and four base-36 characters', () => {
  let r = 0;
  const random = () => [0, 0.5, 0.99, 0.1][r++];
  assert.equal(buildChartCanvasId(2, 1700000000000, random), 'c-ai-1700000000000-2-0iz3');
  assert.match(buildChartCanvasId(0), /^c-ai-\d+-0-[0-9a-z]{4}$/);
});

test('chart configuration: the answer\'s series in palette colours that wrap, a legend only for several, no axes on a doughnut', () => {
  const two = { type: 'bar', labels: ['a'], datasets: [{ label: 'x', data: [1] }, { label: 'y', data: [2] }] };
  const bar = buildAiChartConfig(two);
  assert.equal(bar.type, 'bar');
  assert.deepEqual(bar.data.labels, ['a']);
  assert.deepEqual(bar.data.datasets.map((d) => [d.label, d.data, d.borderColor]), [['x', [1], PALETTE[0]], ['y', [2], PALETTE[1]]]);
  assert.equal(bar.options.plugins.legend.display, true, 'two datasets show the legend');
  assert.equal(bar.options.scales.y.beginAtZero, true, 'bars start at zero');

  const line = buildAiChartConfig({ type: 'line', labels: [], datasets: [{ label: 'v', data: [] }] });
  assert.equal(line.type, 'line');
  assert.equal(line.data.datasets[0].borderColor, PALETTE[0]);
  assert.equal(line.options.plugins.legend.display, false, 'one dataset: no legend');

  const doughnut = buildAiChartConfig({ type: 'doughnut', labels: ['a', 'b'], datasets: [{ label: '', data: [1, 2] }] });
  assert.equal(doughnut.options.scales, undefined);
  assert.equal(doughnut.options.plugins.legend.display, true);

  const many = buildAiChartConfig({ type: 'bar', labels: [], datasets: Array.from({ length: PALETTE.length + 1 }, () => ({ label: '', data: [] })) });
  assert.equal(many.data.datasets[PALETTE.length].borderColor, PALETTE[0], 'palette wraps');
});

// The pattern the blocks were found with before the linear scan: the same blocks, found in
// quadratic time when blocks open and never close.
const parse = (json) => { try { return JSON.parse(json); } catch { return null; } };
const OLD_PATTERN = /```chart\n([\s\S]*?)\n```/g;

test('chart blocks: one pass finds what the pattern found, on texts made of fences and fragments', () => {
  const parts = ['```chart\n', '\n```', '```', 'chart', '\n', '{}', 'x', '`', ' '];
  let seed = 7;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  for (let n = 0; n < 2000; n++) {
    let text = '';
    const len = Math.floor(random() * 14);
    for (let i = 0; i < len; i++) text += parts[Math.floor(random() * parts.length)];
    const want = { text: text.replace(OLD_PATTERN, '').trim(), copy: text.replace(OLD_PATTERN, '[Chart]').trim() };
    assert.equal(extractChartBlocks(text).text, want.text, JSON.stringify(text));
    assert.equal(toCopyText(text), want.copy, JSON.stringify(text));
    const drawn = [...text.matchAll(OLD_PATTERN)].map((m, i) => (toChartSpec(parse(m[1])) ? i : -1)).filter((i) => i >= 0);
    assert.deepEqual(extractChartBlocks(text).charts.map((c) => c.index), drawn, JSON.stringify(text));
  }
});

test('chart blocks: an answer of blocks that never close is text, found in one pass', () => {
  const text = '```chart\nx'.repeat(50000);
  assert.deepEqual(extractChartBlocks(text), { text: text.trim(), charts: [] });
  assert.equal(toReadAloudText(text + '\n```'), 'Chart shown.');
});
