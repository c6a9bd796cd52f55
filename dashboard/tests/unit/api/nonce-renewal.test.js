import { test } from 'node:test';
import assert from 'node:assert/strict';
import { renewedNonce, originOf } from '../../../src/api/nonce-renewal.js';
import { each } from '../helpers/each.js';

const SERVED = { autoSiteUrl: 'https://Blog.example', nonce: 'old1234567' };
const API = 'https://blog.example/wp-json/vlt/v1/overview?period=7d';
const answer = (status, nonce, url) => ({
  ok: status >= 200 && status < 300,
  status,
  url,
  headers: new Headers(nonce === undefined ? {} : { 'X-WP-Nonce': nonce }),
});

test('which answers renew the nonce: the serving site\'s own successful ones, nothing from another origin', () => {
  each([
    { name: 'the serving site, 200', url: API, res: answer(200, 'fresh12345'), want: 'fresh12345' },
    { name: 'the answer\'s own address on the same origin', url: API, res: answer(200, 'fresh12345', API), want: 'fresh12345' },
    { name: 'a 204 is a success too', url: API, res: answer(204, 'fresh12345'), want: 'fresh12345' },
    { name: 'surrounding spaces dropped', url: API, res: answer(200, ' fresh12345 '), want: 'fresh12345' },
    { name: 'served under a path, read under it', cfg: { ...SERVED, autoSiteUrl: 'https://blog.example/news' },
      url: 'https://blog.example/news/wp-json/vlt/v1/pages', res: answer(200, 'fresh12345'), want: 'fresh12345' },
    { name: 'a refusal', url: API, res: answer(403, 'fresh12345'), want: '' },
    { name: 'a server error', url: API, res: answer(500, 'fresh12345'), want: '' },
    { name: 'no header', url: API, res: answer(200, undefined), want: '' },
    { name: 'an empty header', url: API, res: answer(200, ''), want: '' },
    { name: 'a value with a space inside', url: API, res: answer(200, 'a b'), want: '' },
    { name: 'a value far too long', url: API, res: answer(200, 'x'.repeat(201)), want: '' },
    { name: 'another site', url: 'https://other.example/wp-json/vlt/v1/overview', res: answer(200, 'forged1234'), want: '' },
    { name: 'a look-alike host', url: 'https://blog.example.evil.test/wp-json/vlt/v1/overview', res: answer(200, 'forged1234'), want: '' },
    { name: 'the serving host inside the user part', url: 'https://blog.example@evil.test/wp-json/vlt/v1/overview',
      res: answer(200, 'forged1234'), want: '' },
    { name: 'the same host, plain http', url: 'http://blog.example/wp-json/vlt/v1/overview', res: answer(200, 'forged1234'), want: '' },
    { name: 'the same host, another port', cfg: { ...SERVED, autoSiteUrl: 'http://127.0.0.1:808' },
      url: 'http://127.0.0.1:8080/wp-json/vlt/v1/overview', res: answer(200, 'forged1234'), want: '' },
    { name: 'same origin, but outside the serving site\'s path', cfg: { ...SERVED, autoSiteUrl: 'https://blog.example/news' },
      url: 'https://blog.example/shop/wp-json/vlt/v1/pages', res: answer(200, 'forged1234'), want: '' },
    { name: 'redirected to another origin', url: API, res: answer(200, 'forged1234', 'https://evil.test/wp-json/'), want: '' },
    { name: 'nonce mode off: no nonce to renew', cfg: { autoSiteUrl: 'https://blog.example' }, url: API, res: answer(200, 'fresh12345'), want: '' },
    { name: 'no serving site', cfg: {}, url: API, res: answer(200, 'fresh12345'), want: '' },
    { name: 'an opaque origin never matches', cfg: { ...SERVED, autoSiteUrl: 'veltrano://localhost' },
      url: 'veltrano://localhost/wp-json/vlt/v1/overview', res: answer(200, 'fresh12345'), want: '' },
    { name: 'an answer without headers', url: API, res: { ok: true, status: 200 }, want: '' },
  ], (c) => assert.equal(renewedNonce(c.url, c.res, c.cfg ?? SERVED), c.want));
});

test('originOf: scheme, host and port, or nothing', () => {
  each([
    { url: 'https://Blog.example:443/x?y', want: 'https://blog.example' },
    { url: 'http://127.0.0.1:8080/', want: 'http://127.0.0.1:8080' },
    { url: 'veltrano://localhost/', want: '' },
    { url: '/wp-json/', want: '' },
    { url: '', want: '' },
  ], (c) => assert.equal(originOf(c.url), c.want));
});
