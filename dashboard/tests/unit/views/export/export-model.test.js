import { test } from 'node:test';
import assert from 'node:assert/strict';
import { initialExportPeriod, readExportChoice, buildExportUrl, exportFileName, buildJsonExport } from '../../../../src/views/export/export-model.js';
import { each } from '../../helpers/each.js';

test('initial range follows the top bar when offered', () => {
  const cases = [['thismonth', 'thismonth'], ['custom', 'custom'], ['365d', '30d'], [undefined, '30d']];
  each(cases, ([p, want]) => assert.equal(initialExportPeriod(p), want, String(p)));
});

test('export URL: fixed order, dates only for custom and only when filled, encoded', () => {
  const site = 'https://shop.test';
  const cases = [
    { name: 'json sessions 90d', format: 'json', c: { dataType: 'sessions', period: '90d', dateFrom: '2024-01-01', dateTo: '' },
      want: `${site}/wp-json/vlt/v1/export?format=json&period=90d&data_type=sessions` },
    { name: 'custom with both dates', format: 'csv', c: { dataType: 'pageviews', period: 'custom', dateFrom: '2024-01-01', dateTo: '2024-01-31' },
      want: `${site}/wp-json/vlt/v1/export?format=csv&period=custom&data_type=pageviews&date_from=2024-01-01&date_to=2024-01-31` },
    { name: 'custom with one date', format: 'csv', c: { dataType: 'clicks', period: 'custom', dateFrom: '', dateTo: '2024-02-01' },
      want: `${site}/wp-json/vlt/v1/export?format=csv&period=custom&data_type=clicks&date_to=2024-02-01` },
    { name: 'custom without dates', format: 'csv', c: { dataType: 'clicks', period: 'custom', dateFrom: '', dateTo: '' },
      want: `${site}/wp-json/vlt/v1/export?format=csv&period=custom&data_type=clicks` },
  ];
  each(cases, (c) => assert.equal(buildExportUrl(site, c.format, c.c), c.want, c.name));
});

test('choices outside the offered lists fall back to the defaults', () => {
  assert.deepEqual(readExportChoice({ dataType: '../../x', period: '', dateFrom: undefined, dateTo: null }),
    { dataType: 'pageviews', period: '30d', dateFrom: '', dateTo: '' });
  assert.equal(buildExportUrl('https://s.test', 'csv', { dataType: 'a&b', period: '7d' }),
    'https://s.test/wp-json/vlt/v1/export?format=csv&period=7d&data_type=a%26b');
});

test('file names', () => {
  assert.equal(exportFileName('csv', { dataType: 'pageviews', period: '30d' }), 'vlt-pageviews-30d.csv');
  assert.equal(exportFileName('json', { dataType: 'sessions', period: 'custom' }), 'vlt-sessions-custom.json');
  assert.throws(() => exportFileName('exe', { dataType: 'sessions', period: '7d' }));
});

test('JSON export: envelope saves its data, anything else whole, two-space indent', () => {
  const cases = [
    { name: 'envelope', body: '{"ok":true,"data":[{"a":1}]}', want: '[\n  {\n    "a": 1\n  }\n]' },
    { name: 'plain', body: '[1,2]', want: '[\n  1,\n  2\n]' },
    { name: 'ok false kept whole', body: '{"ok":false,"data":[1]}', want: '{\n  "ok": false,\n  "data": [\n    1\n  ]\n}' },
    { name: 'data null kept whole', body: '{"ok":true,"data":null}', want: '{\n  "ok": true,\n  "data": null\n}' },
  ];
  each(cases, (c) => assert.equal(buildJsonExport(c.body), c.want, c.name));
  assert.throws(() => buildJsonExport('<html>'), SyntaxError);
});
