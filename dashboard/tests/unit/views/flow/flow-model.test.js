import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildStepNums, buildLinkMap, transitionsFrom, buildStepTotals, buildFlowKpis, buildFunnel,
  itemPercent, createExplorer, selectItem, readMinSessions, readSteps, buildFlowParams, colHeader,
} from '../../../../src/views/flow/flow-model.js';
import { each } from '../../helpers/each.js';

const X = '(exit)';

// Three steps; the entry step starts with an exit node, /b ties with /c after /a.
const flow = {
  total_sessions: 400,
  steps: {
    10: [{ page: '/a', sessions: 100 }, { page: '/b', sessions: 50 }],
    1: [{ page: X, sessions: 20 }, { page: '/', sessions: 180 }, { page: '/a', sessions: 40 }],
    2: [{ page: '/a', sessions: 90 }, { page: X, sessions: 60 }],
  },
  links: [
    { step: 1, from: '/', to: '/b', count: 30 },
    { step: 1, from: '/', to: '/a', count: 70 },
    { step: 1, from: '/', to: '/c', count: 30 },
    { step: 1, from: '/', to: X, count: 40 },
    { step: 2, from: '/a', to: '/z', count: 5 },
    { step: 2, from: '/b', to: X, count: 60 },
    { step: 9, from: '/q', to: '/r', count: 999 },
  ],
};

test('stepNums sort numerically, not as text', () => {
  assert.deepEqual(buildStepNums(flow.steps), [1, 2, 10]);
  assert.deepEqual(buildStepNums(undefined), []);
});

test('linkMap sorts by count descending and keeps ties in link order', () => {
  const map = buildLinkMap(flow.links);
  assert.deepEqual(transitionsFrom(map, 1, '/'), [
    { to: '/a', count: 70 }, { to: X, count: 40 }, { to: '/b', count: 30 }, { to: '/c', count: 30 },
  ]);
  assert.deepEqual(transitionsFrom(map, 1, '/nothing'), []);
});

test('KPIs: sessions, entry pages without exit, steps, exit rate', () => {
  const cases = [
    { name: 'exit rate of the total', data: flow, want: { total: 400, entryPages: 2, stepCount: 3, exitRate: '25.0%' } },
    { name: 'no total gives a dash', data: { steps: { 1: [] }, links: [{ to: X, count: 3 }] },
      want: { total: 0, entryPages: 0, stepCount: 1, exitRate: '—' } },
    { name: 'absent steps', data: {}, want: { total: 0, entryPages: 0, stepCount: 0, exitRate: '—' } },
  ];
  each(cases, (c) => assert.deepEqual(buildFlowKpis(c.data), c.want, c.name));
});

test('step totals include exit nodes', () => {
  assert.deepEqual(buildStepTotals(flow.steps, [1, 2, 10]), [240, 150, 150]);
});

test('funnel: shares of the entry step, drop below half, no summary for one step', () => {
  const f = buildFunnel([200, 120, 90]);
  assert.deepEqual(f.map((s) => [s.label, s.height, s.pctText, s.drop]), [
    ['Entry', 100, '100%', false], ['Step 2', 60, '60% of entry', false], ['Step 3', 45, '45% of entry', true],
  ]);
  assert.deepEqual(buildFunnel([50]), []);
  // An empty entry step divides by 1; a later step larger than the entry is not capped.
  assert.deepEqual(buildFunnel([0, 3]).map((s) => s.height), [0, 300]);
  assert.equal(buildFunnel([200, 101]).at(1).pctText, '51% of entry');
  assert.equal(buildFunnel([200, 99]).at(1).drop, false, '49.5 rounds to 50 before the comparison');
  assert.equal(buildFunnel([200, 97]).at(1).drop, true);
});

test('item percent rounds halves up and is 0 without a total', () => {
  const cases = [[1, 8, 13], [1, 3, 33], [5, 0, 0], [3, 6, 50]];
  each(cases, ([count, total, want]) => assert.equal(itemPercent(count, total), want, `${count}/${total}`));
});

test('explorer opens on the most common non-exit path from the first non-exit entry page', () => {
  const m = createExplorer(flow);
  assert.deepEqual(m.selected, ['/', '/a', '/z'], 'the last column is highlighted too');
  assert.deepEqual(m.columns[0].items.map((i) => i.page), [X, '/', '/a']);
  assert.equal(m.columns[0].total, 240);
  assert.deepEqual(m.columns[1], { items: [
    { page: '/a', count: 70 }, { page: X, count: 40 }, { page: '/b', count: 30 }, { page: '/c', count: 30 },
  ], total: 170 });
  // Step 2 is keyed 2; the link of step 2 from /a leads to the third column.
  assert.deepEqual(m.columns[2], { items: [{ page: '/z', count: 5 }], total: 5 });
});

test('selecting cascades; exit items, last column and dead ends', () => {
  const m = createExplorer(flow);
  assert.equal(selectItem(m, 1, '/b'), true);
  assert.deepEqual(m.columns[2].items, [{ page: X, count: 60 }], 'only transition to exit is listed');
  assert.equal(m.selected[2], null, 'nothing is selected in an exit-only column');

  assert.equal(selectItem(m, 1, '/c'), true);
  assert.equal(m.columns[2], null, 'a page without transitions empties the columns right of it');

  assert.equal(selectItem(m, 0, X), false, 'exit items do nothing');
  assert.equal(selectItem(m, 2, '/z'), false, 'last column does nothing');
  assert.equal(m.selected[1], '/c');
});

test('a single step gives one column and no cascade', () => {
  const m = createExplorer({ steps: { 1: [{ page: '/', sessions: 3 }] }, links: [{ step: 1, from: '/', to: '/a', count: 3 }] });
  assert.equal(m.columns.length, 1);
  assert.equal(selectItem(m, 0, '/'), false);
  assert.equal(colHeader(0), 'Entry Page');
  assert.equal(colHeader(2), 'Step 3');
});

test('filter reading: min sessions and steps', () => {
  const minCases = [['', 1], ['0', 1], ['-3', 1], ['abc', 1], ['5000', 5000], ['7', 7]];
  each(minCases, ([text, want]) => assert.equal(readMinSessions(text), want, `min ${JSON.stringify(text)}`));
  assert.equal(readSteps('3'), 3);
  assert.equal(readSteps(''), 4);
});

test('flow parameters in order, empty filters left out', () => {
  assert.deepEqual(Object.entries(buildFlowParams('7d', { steps: 4, min_sessions: 1, entry_source: '', focus_page: '' })),
    [['period', '7d'], ['steps', 4], ['min_sessions', 1]]);
  assert.deepEqual(Object.keys(buildFlowParams('7d', { steps: 2, min_sessions: 3, entry_source: 'google', focus_page: '/p' })),
    ['period', 'steps', 'min_sessions', 'entry_source', 'focus_page']);
});
