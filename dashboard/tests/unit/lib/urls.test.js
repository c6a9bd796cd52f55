import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isHttpUrl } from '../../../src/lib/urls.js';
import { each } from '../helpers/each.js';

// The add-site form and the account sync both take a site's address only in this form.
test('site URL must be absolute HTTP(S)', () => {
  const cases = [
    ['https://blog.example', true], ['http://127.0.0.1:8080/', true], ['blog.example', false],
    ['ftp://blog.example', false], ['javascript:alert(1)', false], ['', false], ['https://', false],
  ];
  each(cases, ([text, want]) => assert.equal(isHttpUrl(text), want, text));
});
