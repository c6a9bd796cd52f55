import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPool } from '../../../../src/views/portfolio/read-pool.js';

test('at most `limit` jobs at once, started in the order given; a failing job frees its place', async () => {
  const run = createPool(2);
  const started = [];
  let running = 0;
  let most = 0;
  const gates = new Map();
  const job = (name, fail = false) => () => {
    started.push(name);
    most = Math.max(most, ++running);
    return new Promise((resolve, reject) => gates.set(name, () => {
      running--;
      if (fail) reject(new Error(name));
      else resolve(name);
    }));
  };
  const results = ['a', 'b', 'c', 'd'].map((n) => run(job(n, n === 'a')));
  await Promise.resolve();
  await Promise.resolve();
  assert.deepEqual(started, ['a', 'b']);
  gates.get('a')();
  await assert.rejects(results[0], /a/);
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(started, ['a', 'b', 'c']);
  for (const n of ['b', 'c']) gates.get(n)();
  await new Promise((r) => setImmediate(r));
  gates.get('d')();
  assert.deepEqual(await Promise.all(results.slice(1)), ['b', 'c', 'd']);
  assert.equal(most, 2);
});
