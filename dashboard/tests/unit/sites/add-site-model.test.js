import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readOtp } from '../../../src/sites/add-site-model.js';
import { each } from '../helpers/each.js';

test('code keeps digits only', () => {
  const cases = [['123 456', '123456'], ['123-456', '123456'], ['12345', '12345'], [' 1a2b3c4d5e6f ', '123456'], ['', ''], [null, '']];
  each(cases, ([text, want]) => assert.equal(readOtp(text), want, String(text)));
});
