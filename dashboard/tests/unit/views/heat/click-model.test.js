import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clickRowsHtml, clickChartData, clickTable } from '../../../../src/views/heat/click-model.js';

test('Clicks rows: no rank, dash for an empty destination, escaped site text', () => {
  const html = clickRowsHtml([
    { href_protocol: 'https', href_value: 'https://x.test/?a=1&b=2', element_tag: 'a', element_text: 'Go <now>', count: 1500 },
    { href_protocol: 'mailto', href_value: '', element_tag: 'button', element_text: 'Write', count: 3 },
  ]);
  assert.equal(html,
    '<tr><td>https</td><td class="vlt-td-text">https://x.test/?a=1&amp;b=2</td><td>a</td><td>Go &lt;now&gt;</td><td>1.5K</td></tr>'
    + '<tr><td>mailto</td><td class="vlt-td-text">—</td><td>button</td><td>Write</td><td>3</td></tr>');
  assert.equal(clickRowsHtml([]), '');
});

test('Clicks chart: first ten rows, label from destination, text or protocol, cut to 30', () => {
  const rows = Array.from({ length: 12 }, (_, i) => ({ href_protocol: 'https', href_value: `/p${i}`, count: 100 - i }));
  rows[0] = { href_protocol: 'tel', href_value: '', element_text: 'Call us', count: 100 };
  rows[1] = { href_protocol: 'tel', href_value: '', element_text: '', count: 99 };
  rows[2] = { href_protocol: 'https', href_value: 'h'.repeat(31), count: 98 };
  const { labels, values } = clickChartData(rows);
  assert.equal(labels.length, 10);
  assert.deepEqual(labels.slice(0, 4), ['Call us', 'tel', `${'h'.repeat(29)}…`, '/p3']);
  assert.deepEqual(values.slice(0, 3), [100, 99, 98]);
});

test('element table: empty text, bar widths against the first row, 25 rows at most', () => {
  assert.match(clickTable([]), /^<p class="vlt-empty"[^>]*>No element click data for this page\.<\/p>$/);
  assert.match(clickTable(undefined), /No element click data/);
  const rows = Array.from({ length: 30 }, (_, i) => ({ element_text: `e${i}`, count: 30 - i }));
  rows[0] = { element_text: '   ', href_value: '/signup', element_tag: 'a', count: 8 };
  rows[1] = { element_text: 'x'.repeat(43), count: 3 };
  rows[2] = { count: 1 };
  const html = clickTable(rows);
  assert.equal((html.match(/<tr>/g) || []).length, 26, 'header and 25 rows');
  assert.ok(html.includes('<td class="vlt-hm-label">/signup<span class="vlt-hm-tag">&lt;a&gt;</span></td>'));
  assert.ok(html.includes(`${'x'.repeat(42)}…</td>`));
  assert.ok(html.includes('<td class="vlt-hm-label">—</td>'));
  assert.ok(html.includes('style="width:100%"'));
  assert.ok(html.includes('style="width:38%"'), '3 of 8 rounds to 38');
  assert.ok(html.includes('style="width:13%"'), '1 of 8 rounds to 13');
});

test('element table: a first row without count divides by 1', () => {
  const html = clickTable([{ element_text: 'a' }, { element_text: 'b', count: 1 }]);
  assert.ok(html.includes('<td class="vlt-hm-count">0</td>'));
  assert.ok(html.includes('style="width:100%"'));
});
