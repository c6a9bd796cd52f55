// The bridge's one page script, with each platform's post part, in a stand-in of the page's world:
// what it posts, how each call settles, and where it refuses to define the globals. (Neither web
// view runs here; the display tests and the whole-program test drive the real script.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const read = (path) => readFileSync(new URL(`../../src/${path}`, import.meta.url), 'utf8');
const page = read('bridge_page.js');
const script = (post) => page.replace('@VLT_TOKEN@', 'tok').replace('/*@VLT_POST@*/ null', post);

// Each platform's channel as the script meets it; `answer` plays the shell's answer to a message.
const platforms = {
  webview2: {
    post: read('platform/windows/webview2/bridge_post.js'),
    channel(posted) {
      const listeners = [];
      const webview = {
        postMessage: (m) => posted.push(JSON.parse(JSON.stringify(m))),
        addEventListener: (type, fn) => type === 'message' && listeners.push(fn),
      };
      return { globals: { chrome: { webview } }, answer: (data) => listeners.forEach((fn) => fn({ data })) };
    },
  },
  gtk: {
    post: read('platform/gtk/bridge_post.js'),
    channel(posted) {
      const replies = [];
      const vlt = {
        postMessage: (m) => {
          posted.push(JSON.parse(JSON.stringify(m)));
          return new Promise((resolve, reject) => replies.push({ id: m.id, resolve, reject }));
        },
      };
      // WebKit's reply settles the promise of the message it answers; a refusal rejects it.
      const answer = (data) => {
        const at = replies.findIndex((r) => data && r.id === data.id);
        if (at < 0) return;
        const [reply] = replies.splice(at, 1);
        if (data.refused) reply.reject(new Error(data.refused));
        else reply.resolve(data);
      };
      return { globals: { webkit: { messageHandlers: { vlt } } }, answer };
    },
  },
};

function world(platform, { href = 'veltrano://localhost/index.html', top = true } = {}) {
  const posted = [];
  const { globals, answer } = platforms[platform].channel(posted);
  const window = { ...globals };
  window.window = window;
  window.top = top ? window : {};
  const context = vm.createContext({ window, location: { href } });
  vm.runInContext(script(platforms[platform].post), context);
  return { window, posted, answer };
}

const rejection = (code, message) => (err) => err.message === message && err.code === code;

for (const platform of Object.keys(platforms)) {
  test(`${platform}: a call posts its command with the token and JSON-value arguments, and settles once`, async () => {
    const w = world(platform);
    const first = w.window.vltDesktop.invoke('check_ollama', { a: 1, skip: () => 1, at: new Date(0) });
    const second = w.window.vltDesktop.invoke('start_ollama');
    assert.deepEqual(w.posted, [
      { token: 'tok', id: 1, command: 'check_ollama', args: { a: 1, at: '1970-01-01T00:00:00.000Z' } },
      { token: 'tok', id: 2, command: 'start_ollama', args: null },
    ]);
    w.answer({ id: 2, ok: false, error: 'No keyring is available: locked.', code: 'no_keyring' });
    w.answer({ id: 1, ok: true, value: { installed: true } });
    w.answer({ id: 1, ok: true, value: 'a second answer is ignored' });
    assert.deepEqual(await first, { installed: true });
    await assert.rejects(second, rejection('no_keyring', 'No keyring is available: locked.'));
  });

  test(`${platform}: answers for no pending call, and values JSON cannot carry, never settle the wrong call`, async () => {
    const w = world(platform);
    w.answer({ id: 7, ok: true, value: 1 });
    w.answer(null);
    const cyclic = {};
    cyclic.self = cyclic;
    await assert.rejects(w.window.vltDesktop.invoke('x', cyclic), (err) => err.code === 'invalid_args' && err.message !== '');
    await assert.rejects(w.window.vltDesktop.invoke('x', { n: 10n }), (err) => err.code === 'invalid_args');
    assert.equal(w.posted.length, 0);
  });

  test(`${platform}: the globals exist only in the top document of the local origin, frozen`, () => {
    const cases = [
      { name: 'the dashboard', href: 'veltrano://localhost/index.html', top: true, defined: true },
      { name: 'a frame of it', href: 'veltrano://localhost/index.html', top: false, defined: false },
      { name: 'another page', href: 'https://example.com/', top: true, defined: false },
      { name: 'a look-alike', href: 'veltrano://localhost.example.com/', top: true, defined: false },
    ];
    for (const c of cases) {
      const w = world(platform, c);
      assert.equal(typeof w.window.vltDesktop === 'object', c.defined, c.name);
      assert.equal('__VLT_IPC__' in w.window, false, `${c.name}: one name for the bridge`);
      if (c.defined) {
        assert.ok(Object.isFrozen(w.window.vltDesktop), c.name);
        assert.throws(() => { 'use strict'; w.window.vltDesktop = {}; }, TypeError, c.name);
      }
    }
  });
}

test('gtk: a refusal of the shell settles the call as forbidden', async () => {
  const w = world('gtk');
  const call = w.window.vltDesktop.invoke('echo', {});
  w.answer({ id: 1, refused: 'Desktop commands are only available to the dashboard page.' });
  await assert.rejects(call, rejection('forbidden', 'Desktop commands are only available to the dashboard page.'));
});
