import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildToolRequests, buildSiteContext, buildSnapshotItems, AI_TOOLS } from '../../../src/ai/site-tools.js';

const ok = (tool, data) => ({ ok: true, data: { tool, data } });

test('tool requests: five tools in order, period key only', () => {
  assert.deepEqual(buildToolRequests('custom', 10), AI_TOOLS.map((tool) => ({ tool, params: { period: 'custom', limit: 10 } })));
  assert.deepEqual(AI_TOOLS, ['overview', 'pages', 'audience', 'referrers', 'behavior']);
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
    '<strong>4.2K</strong> sessions, 0% bounce',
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
