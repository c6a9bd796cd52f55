import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fetchAvailableModels, requestChatAnswer } from '../../../src/ai/client.js';
import { CHAT_TEXTS } from '../../../src/ai/chat-model.js';

// A fetch stand-in: records each call and answers with `reply(url, init)` (a Response, or a thrown error).
function fakeFetch(reply) {
  const calls = [];
  const fn = async (url, init) => {
    calls.push({ url, init });
    return reply(url, init);
  };
  fn.calls = calls;
  return fn;
}
const json = (value, status = 200) => () => new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });
const text = (body, status = 200) => () => new Response(body, { status, headers: { 'Content-Type': 'text/html' } });
const fail = () => () => { throw new TypeError('Failed to fetch'); };
// Settles only when aborted, like a server that never answers.
const hang = () => (url, init) => new Promise((_, reject) => {
  init.signal.addEventListener('abort', () => reject(init.signal.reason));
});

test('discovery: address, bearer key only when set, names from either list shape', async () => {
  const f = fakeFetch(json({ data: [{ id: 'gpt-4o' }, { id: 'o1' }] }));
  assert.deepEqual(await fetchAvailableModels('https://api.openai.com/v1/chat/completions', 'openai', 'sk-1', { fetch: f }), ['gpt-4o', 'o1']);
  assert.equal(f.calls[0].url, 'https://api.openai.com/v1/models');
  assert.deepEqual(f.calls[0].init.headers, { Authorization: 'Bearer sk-1' });
  assert.equal(f.calls[0].init.redirect, 'error', 'the key never follows a redirect');

  const o = fakeFetch(json({ models: [{ name: 'llama3.2' }] }));
  assert.deepEqual(await fetchAvailableModels('http://localhost:11434/v1/chat/completions', 'ollama', '', { fetch: o }), ['llama3.2']);
  assert.equal(o.calls[0].url, 'http://localhost:11434/api/tags');
  assert.deepEqual(o.calls[0].init.headers, {}, 'no header without a key');
});

test('discovery never fails: every failure is an empty list', async () => {
  const cases = [
    ['status 401', json({ error: { message: 'bad key' } }, 401)],
    ['status 500', json({ data: [{ id: 'x' }] }, 500)],
    ['HTML', text('<html>hi</html>')],
    ['empty body', text('')],
    ['network', fail()],
    ['JSON of another shape', json({ object: 'list' })],
  ];
  for (const [name, reply] of cases) {
    assert.deepEqual(await fetchAvailableModels('http://h.example/v1/chat/completions', 'custom', 'k', { fetch: fakeFetch(reply) }), [], name);
  }
  const none = fakeFetch(json({}));
  assert.deepEqual(await fetchAvailableModels('', 'custom', 'k', { fetch: none }), []);
  assert.deepEqual(await fetchAvailableModels('nonsense', 'custom', 'k', { fetch: none }), []);
  assert.equal(none.calls.length, 0, 'no address, no request');
  assert.deepEqual(await fetchAvailableModels('http://h.example/v1', 'custom', '', { fetch: fakeFetch(hang()), timeoutMs: 20 }), [], 'time limit');
});

test('discovery of Ollama inside the desktop shell asks the bridge, not the network', async () => {
  const f = fakeFetch(json({ models: [{ name: 'net' }] }));
  const endpoint = 'http://localhost:11434/v1/chat/completions';
  assert.deepEqual(await fetchAvailableModels(endpoint, 'ollama', '', { fetch: f, isDesktop: true, detectLocal: async () => ['a', 'b'] }), ['a', 'b']);
  assert.deepEqual(await fetchAvailableModels(endpoint, 'ollama', '', { fetch: f, isDesktop: true, detectLocal: async () => { throw new Error('x'); } }), []);
  assert.equal(f.calls.length, 0);
  assert.deepEqual(await fetchAvailableModels(endpoint, 'ollama', '', { fetch: f, isDesktop: false, detectLocal: async () => ['a'] }), ['net'], 'browser: plain discovery');
});

test('chat: the request sent', async () => {
  const f = fakeFetch(json({ choices: [{ message: { content: 'Hello **there**' } }] }));
  const body = { model: 'm', messages: [], max_tokens: 800 };
  const got = await requestChatAnswer({ endpoint: 'http://127.0.0.1:9/v1/chat/completions', apiKey: 'sk-2', body }, { fetch: f });
  assert.deepEqual(got, { text: 'Hello **there**', kind: 'answer' });
  const { url, init } = f.calls[0];
  assert.equal(url, 'http://127.0.0.1:9/v1/chat/completions');
  assert.equal(init.method, 'POST');
  assert.deepEqual(init.headers, { 'Content-Type': 'application/json', Authorization: 'Bearer sk-2' });
  assert.equal(init.body, JSON.stringify(body));
  const noKey = fakeFetch(json({}));
  await requestChatAnswer({ endpoint: 'http://e/', apiKey: '', body }, { fetch: noKey });
  assert.deepEqual(noKey.calls[0].init.headers, { 'Content-Type': 'application/json' });
  assert.equal(noKey.calls[0].init.redirect, 'follow');
});

test('chat: every failure maps to a text and the call never rejects', async () => {
  const cases = [
    ['401 with an error body', json({ error: { message: 'Incorrect API key provided: sk-***' } }, 401), 'Incorrect API key provided: sk-***', 'error'],
    ['500 with an error body', json({ error: { message: 'model crashed' } }, 500), 'model crashed', 'error'],
    ['500 without one', json({ detail: 'x' }, 500), CHAT_TEXTS.noAnswer, 'empty'],
    ['500 as HTML', text('<h1>Internal Server Error</h1>', 500), CHAT_TEXTS.connectionError, 'connection'],
    ['200 as HTML', text('<!doctype html><p>login</p>'), CHAT_TEXTS.connectionError, 'connection'],
    ['empty body', text(''), CHAT_TEXTS.connectionError, 'connection'],
    ['empty choice list', json({ choices: [] }), CHAT_TEXTS.noAnswer, 'empty'],
    ['no answer, no error', json({ id: 'x' }), CHAT_TEXTS.noAnswer, 'empty'],
    ['network failure', fail(), CHAT_TEXTS.connectionError, 'connection'],
  ];
  for (const [name, reply, want, kind] of cases) {
    const got = await requestChatAnswer({ endpoint: 'http://e/', apiKey: '', body: {} }, { fetch: fakeFetch(reply) });
    assert.deepEqual(got, { text: want, kind }, name);
  }
  const slow = await requestChatAnswer({ endpoint: 'http://e/', apiKey: '', body: {} }, { fetch: fakeFetch(hang()), timeoutMs: 20 });
  assert.deepEqual(slow, { text: CHAT_TEXTS.connectionError, kind: 'connection' }, 'time limit');
});
