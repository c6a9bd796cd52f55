// The WebView2 page-side bridge script in a stand-in of the page's world: what it posts, how each
// call settles, and where it refuses to define the globals. (The runtime itself cannot run here.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../../src/platform/windows/webview2/webview2_ipc_script.js', import.meta.url), 'utf8')
  .replace('@VLT_TOKEN@', 'tok');

function world({ href = 'veltrano://localhost/index.html', top = true } = {}) {
  const posted = [];
  const listeners = [];
  const webview = {
    postMessage: (m) => posted.push(JSON.parse(JSON.stringify(m))),
    addEventListener: (type, fn) => type === 'message' && listeners.push(fn),
  };
  const window = { chrome: { webview } };
  window.window = window;
  window.top = top ? window : {};
  const context = vm.createContext({ window, location: { href }, JSON, Promise, Map, Object, String });
  vm.runInContext(source, context);
  const answer = (data) => listeners.forEach((fn) => fn({ data }));
  return { window, posted, answer };
}

test('a call posts its command with the token and JSON-text arguments, and settles once', async () => {
  const w = world();
  const first = w.window.vltDesktop.invoke('check_ollama', { a: 1 });
  const second = w.window.vltDesktop.invoke('start_ollama');
  assert.deepEqual(w.posted, [
    { token: 'tok', id: 1, command: 'check_ollama', args: '{"a":1}' },
    { token: 'tok', id: 2, command: 'start_ollama', args: 'null' },
  ]);
  w.answer({ id: 2, ok: false, error: 'Failed to start Ollama: no.' });
  w.answer({ id: 1, ok: true, value: { installed: true } });
  w.answer({ id: 1, ok: true, value: 'a second answer is ignored' });
  assert.deepEqual(await first, { installed: true });
  await assert.rejects(second, (err) => err === 'Failed to start Ollama: no.');
});

test('answers for no pending call, and values JSON cannot carry, never settle the wrong call', async () => {
  const w = world();
  w.answer({ id: 7, ok: true, value: 1 });
  w.answer(null);
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(w.window.vltDesktop.invoke('x', cyclic), (err) => typeof err === 'string');
  assert.equal(w.posted.length, 0);
});

test('the globals exist only in the top document of the local origin', () => {
  const cases = [
    { name: 'the dashboard', href: 'veltrano://localhost/index.html', top: true, defined: true },
    { name: 'a frame of it', href: 'veltrano://localhost/index.html', top: false, defined: false },
    { name: 'another page', href: 'https://example.com/', top: true, defined: false },
    { name: 'a look-alike', href: 'veltrano://localhost.example.com/', top: true, defined: false },
  ];
  for (const c of cases) {
    const w = world(c);
    assert.equal(typeof w.window.vltDesktop === 'object', c.defined, c.name);
    assert.equal(typeof w.window.__VLT_IPC__ === 'function', c.defined, c.name);
  }
});
