import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isHttpUrl, readOtp } from '../../../src/sites/add-site-model.js';
import { each } from '../helpers/each.js';

test('site URL must be absolute HTTP(S)', () => {
  const cases = [
    ['https://blog.example', true], ['http://127.0.0.1:8080/', true], ['blog.example', false],
    ['ftp://blog.example', false], ['javascript:alert(1)', false], ['', false], ['https://', false],
  ];
  each(cases, ([text, want]) => assert.equal(isHttpUrl(text), want, text));
});

test('code keeps digits only', () => {
  const cases = [['123 456', '123456'], ['123-456', '123456'], ['12345', '12345'], [' 1a2b3c4d5e6f ', '123456'], ['', ''], [null, '']];
  each(cases, ([text, want]) => assert.equal(readOtp(text), want, String(text)));
});
