import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildParams, buildApiUrl, buildAuthHeaders, isNonceUrl, unwrapEnvelope } from '../../../src/api/api-url.js';
import { each } from '../helpers/each.js';

const SITE = 'https://shop.example';

test('buildParams: custom dates ride along only with parameters, after the caller\'s keys', () => {
  const custom = { period: 'custom', dateFrom: '2024-01-01', dateTo: '2024-01-31' };
  const cases = [
    { name: 'custom with both dates', params: { period: 'custom', limit: 5 }, st: custom,
      want: { period: 'custom', limit: 5, date_from: '2024-01-01', date_to: '2024-01-31' } },
    { name: 'no parameters: nothing added', params: undefined, st: custom, want: undefined },
    { name: 'custom with one date only', params: { period: 'custom' }, st: { ...custom, dateTo: '' }, want: { period: 'custom' } },
    { name: 'not custom: dates ignored', params: { period: '7d' }, st: { ...custom, period: '7d' }, want: { period: '7d' } },
    { name: 'caller values replaced in place', params: { date_to: 'x', period: 'custom', date_from: 'y' }, st: custom,
      want: { date_to: '2024-01-31', period: 'custom', date_from: '2024-01-01' } },
  ];
  each(cases, (c) => {
    const got = buildParams(c.params, c.st);
    assert.deepEqual(got, c.want, c.name);
    if (got) assert.deepEqual(Object.keys(got), Object.keys(c.want), c.name + ' (key order)');
  });
  const mine = { period: 'custom' };
  buildParams(mine, custom);
  assert.deepEqual(mine, { period: 'custom' }, 'the caller\'s map is left alone');
});

test('buildApiUrl: namespace, endpoint as it stands, keys in insertion order, all encoded', () => {
  const cases = [
    { name: 'no params', args: [SITE, 'overview', undefined], want: `${SITE}/wp-json/vlt/v1/overview` },
    { name: 'slash inside endpoint', args: [SITE, 'user-flow/journey', { period: '7d', limit: 100 }],
      want: `${SITE}/wp-json/vlt/v1/user-flow/journey?period=7d&limit=100` },
    { name: 'empty values still sent', args: [SITE, 'pages', { period: '30d', path: '' }],
      want: `${SITE}/wp-json/vlt/v1/pages?period=30d&path=` },
    { name: 'encoding of keys and values', args: [SITE, 'pages', { 'a b': '/x?y=1&z', n: 0 }],
      want: `${SITE}/wp-json/vlt/v1/pages?a%20b=%2Fx%3Fy%3D1%26z&n=0` },
    { name: 'empty map gives a bare "?"', args: [SITE, 'pages', {}], want: `${SITE}/wp-json/vlt/v1/pages?` },
  ];
  each(cases, (c) => assert.equal(buildApiUrl(...c.args), c.want, c.name));
  assert.notEqual(buildApiUrl(SITE, 'pages', { a: 1, b: 2 }), buildApiUrl(SITE, 'pages', { b: 2, a: 1 }),
    'another key order is another cache entry');
});

test('buildAuthHeaders: nonce for the serving site, Basic only for the site it belongs to', () => {
  const served = { nonce: 'n1', autoSiteUrl: 'https://Blog.example' };
  const cases = [
    { name: 'nonce mode, case-insensitive prefix', url: 'https://blog.example/wp-json/vlt/v1/x', cfg: served, creds: 'c',
      site: 'https://blog.example', want: { Accept: 'application/json', 'X-WP-Nonce': 'n1' } },
    { name: 'nonce needs both fields', url: 'https://blog.example/wp-json/x', cfg: { nonce: 'n1' }, creds: '',
      site: 'https://blog.example', want: { Accept: 'application/json' } },
    { name: 'Basic for the active site', url: `${SITE}/wp-json/vlt/v1/overview`, cfg: served, creds: 'dTpw',
      site: SITE, want: { Accept: 'application/json', Authorization: 'Basic dTpw' } },
    { name: 'no credentials, no header', url: `${SITE}/wp-json/x`, cfg: {}, creds: '', site: SITE,
      want: { Accept: 'application/json' } },
    { name: 'nonce never sent to a look-alike host', url: 'https://blog.example.evil.test/wp-json/x', cfg: served,
      creds: '', site: 'https://blog.example', want: { Accept: 'application/json' } },
    { name: 'credentials never sent to another site', url: 'https://other.example/wp-json/x', cfg: {}, creds: 'dTpw',
      site: SITE, want: { Accept: 'application/json' } },
  ];
  each(cases, (c) => assert.deepEqual(buildAuthHeaders(c.url, c.cfg, c.site, c.creds), c.want, c.name));
  assert.equal(isNonceUrl('https://blog.example/', { nonce: 'n', autoSiteUrl: 'https://blog.example/' }), true,
    'a trailing "/" on the serving address still matches');
});

test('unwrapEnvelope: data passed on only from a true ok envelope', () => {
  const cases = [
    { name: 'envelope', body: { ok: true, data: { a: 1 } }, want: { a: 1 } },
    { name: 'null data stays null', body: { ok: true, data: null }, want: null },
    { name: 'ok false passed whole', body: { ok: false, data: 1, message: 'x' }, want: { ok: false, data: 1, message: 'x' } },
    { name: 'ok truthy but not true', body: { ok: 1, data: 2 }, want: { ok: 1, data: 2 } },
    { name: 'no data member', body: { ok: true }, want: { ok: true } },
    { name: 'plain array', body: [1, 2], want: [1, 2] },
    { name: 'number', body: 5, want: 5 },
    { name: 'null', body: null, want: null },
  ];
  each(cases, (c) => assert.deepEqual(unwrapEnvelope(c.body), c.want, c.name));
});
