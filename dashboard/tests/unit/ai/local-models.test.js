import { test } from 'node:test';
import assert from 'node:assert/strict';
import { detectLocalModels } from '../../../src/ai/local-models.js';

// A bridge stand-in: answers per command, records the order of calls.
function fakeBridge(answers) {
  const calls = [];
  const invoke = async (command) => {
    calls.push(command);
    const a = answers[command];
    if (a instanceof Error) throw a;
    return a;
  };
  return { invoke, calls };
}

test('local server sequence', async () => {
  const cases = [
    { name: 'running: list at once', answers: { check_ollama: { installed: true, running: true }, list_ollama_models: ['llama3.2', 'mistral'] }, calls: ['check_ollama', 'list_ollama_models'], result: ['llama3.2', 'mistral'] },
    { name: 'stopped: start, then list', answers: { check_ollama: { installed: true, running: false }, start_ollama: null, list_ollama_models: [] }, calls: ['check_ollama', 'start_ollama', 'list_ollama_models'], result: [] },
    { name: 'not installed', answers: { check_ollama: { installed: false, running: false } }, calls: ['check_ollama'], error: 'Ollama not installed', code: 'ollama_missing' },
    { name: 'start fails: its message passes through', answers: { check_ollama: { installed: true, running: false }, start_ollama: new Error('Ollama started but did not respond after 30 seconds.') }, calls: ['check_ollama', 'start_ollama'], error: 'Ollama started but did not respond after 30 seconds.' },
    { name: 'odd list entries dropped', answers: { check_ollama: { installed: true, running: true }, list_ollama_models: ['a', 3, '', null] }, calls: ['check_ollama', 'list_ollama_models'], result: ['a'] },
  ];
  for (const c of cases) {
    const bridge = fakeBridge(c.answers);
    const run = detectLocalModels({ invoke: bridge.invoke, isDesktop: true });
    if (c.error) await assert.rejects(run, c.code ? { message: c.error, code: c.code } : { message: c.error }, c.name);
    else assert.deepEqual(await run, c.result, c.name);
    assert.deepEqual(bridge.calls, c.calls, c.name);
  }
});

test('outside the shell it fails at once, without a message', async () => {
  const bridge = fakeBridge({});
  await assert.rejects(detectLocalModels({ invoke: bridge.invoke, isDesktop: false }), { message: '' });
  assert.deepEqual(bridge.calls, []);
});
