// The case-table helper must never let a failing case pass, and must say which case failed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { each } from './each.js';

test('every case runs in order; a failure names its case and stops the table', () => {
  const seen = [];
  assert.throws(() => each([{ name: 'one', n: 1 }, { name: 'two', n: 2 }, { name: 'three', n: 3 }], (c) => {
    seen.push(c.n);
    assert.notEqual(c.n, 2);
  }), { message: /^\[case two\] / });
  assert.deepEqual(seen, [1, 2]);
  assert.throws(() => each([[1, 'x']], ([n]) => assert.equal(n, 2)), { message: /^\[case \[1,"x"\]\] / }, 'unnamed: its JSON text');
  assert.throws(() => each([{ name: 'named' }], () => assert.fail('named already')), { message: 'named already' }, 'named once only');
  assert.equal(each([], () => assert.fail('no case')), undefined);
});

test('async checks run one after another and a rejection names its case', async () => {
  const seen = [];
  const wait = () => new Promise((done) => setImmediate(done));
  await assert.rejects(each([{ name: 'slow', n: 1 }, { name: 'bad', n: 2 }, { name: 'never', n: 3 }], async (c) => {
    await wait();
    seen.push(c.n);
    if (c.n === 2) throw new Error('refused');
  }), { message: '[case bad] refused' });
  assert.deepEqual(seen, [1, 2]);
});
