import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildToolRequests, buildSiteContext, buildSnapshotItems, withStoredMark, AI_TOOLS } from '../../../src/ai/site-tools.js';

const ok = (tool, data) => ({ ok: true, data: { tool, data } });

test('tool requests: five tools in order; a custom range carries its dates, as every read does', () => {
  const range = { dateFrom: '2026-12-01', dateTo: '2026-12-10' };
  const cases = [
    ['a period key alone', ['30d', 10, range], { period: '30d', limit: 10 }],
    ['custom with both dates', ['custom', 10, range], { period: 'custom', limit: 10, date_from: '2026-12-01', date_to: '2026-12-10' }],
    ['custom with one date: no half range', ['custom', 5, { dateFrom: '2026-12-01', dateTo: '' }], { period: 'custom', limit: 5 }],
    ['no range given', ['custom', 5], { period: 'custom', limit: 5 }],
  ];
  for (const [name, args, params] of cases) {
    assert.deepEqual(buildToolRequests(...args), AI_TOOLS.map((tool) => ({ tool, params })), name);
  }
  assert.deepEqual(AI_TOOLS, ['overview', 'pages', 'audience', 'referrers', 'behavior']);
});

test('stored answers are marked for the model with their time; fresh ones are not', () => {
  const context = { overview: { pageviews: 3 } };
  assert.equal(withStoredMark(context, undefined), context);
  const marked = withStoredMark(context, Date.UTC(2026, 11, 1, 8, 30));
  assert.equal(marked.figures_as_of, '2026-12-01T08:30:00.000Z');
  assert.match(marked.figures_note, /did not answer/);
  assert.deepEqual(marked.overview, context.overview);
  assert.equal(withStoredMark(context, null).figures_as_of, 'unknown');
});

test('site context: accepted answers keyed by their tool name', () => {
  const bodies = [
    ok('overview', { pageviews: 1 }),
    { code: 'rest_forbidden', message: 'no' },
    { ok: false, data: { tool: 'audience', data: {} } },
    ok('referrers', []),
    { ok: true },
    null,
    { ok: true, data: { data: 1 } },
    ok('__proto__', { evil: 1 }),
  ];
  const ctx = buildSiteContext(bodies);
  assert.deepEqual(Object.keys(ctx), ['overview', 'referrers', '__proto__']);
  assert.equal(JSON.stringify(ctx), '{"overview":{"pageviews":1},"referrers":[],"__proto__":{"evil":1}}');
  assert.equal(Object.getPrototypeOf(ctx), Object.prototype);
  assert.equal({}.evil, undefined);
});

test('snapshot items: figures formatted, site strings escaped', () => {
  const items = buildSnapshotItems([
    ok('overview', { pageviews: 15320, sessions: 4200, bounce_rate: 0 }),
    ok('pages', [{ page: '/<img src=x>', views: 1250 }]),
    ok('audience', { browser_labels: [{ label: 'Chrome "x"', count: 999 }] }),
    ok('referrers', [{ domain: 'a&b.example' }]),
    ok('behavior', { anything: 1 }),
  ]);
  assert.deepEqual(items, [
    '<strong>15.3K</strong> pageviews',
    '<strong>4.2K</strong> sessions, 0.0% bounce',
    'Top page: <strong>/&lt;img src=x&gt;</strong> (1.3K)',
    'Top browser: <strong>Chrome &quot;x&quot;</strong> (999)',
    'Top referrer: <strong>a&amp;b.example</strong>',
  ]);
});

test('snapshot items: nothing for empty, zero or malformed payloads', () => {
  const cases = [
    [[ok('overview', { pageviews: 0, sessions: 0, bounce_rate: 50 })], []],
    [[ok('overview', { pageviews: 3, sessions: 0 })], ['<strong>3</strong> pageviews']],
    [[ok('pages', []), ok('referrers', []), ok('audience', { browser_labels: [] })], []],
    [[ok('pages', 'text'), ok('audience', null), ok('referrers', [null]), ok('overview', 'x')], []],
    [[ok('toString', {}), ok('pages', undefined), { ok: true, data: 'x' }], []],
    [[ok('pages', [{ views: 2 }])], ['Top page: <strong></strong> (2)']],
    // Direct traffic has no domain: named as the Overview names it.
    [[ok('referrers', [{ domain: '', pageviews: 40 }])], ['Top referrer: <strong>(direct)</strong>']],
    [[ok('referrers', [{ domain: null, pageviews: 40 }])], ['Top referrer: <strong>(direct)</strong>']],
  ];
  for (const [bodies, want] of cases) assert.deepEqual(buildSnapshotItems(bodies), want, JSON.stringify(bodies));
});
