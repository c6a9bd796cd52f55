import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SYSTEM_PROMPT, QUICK_QUESTIONS, buildChatRequest, buildChatHeaders, pickAnswer, cleanQuestion, formatMessageCount, CHAT_TEXTS,
} from '../../../src/ai/chat-model.js';

test('system prompt: eleven lines, no line feed at the end', () => {
  const lines = SYSTEM_PROMPT.split('\n');
  assert.equal(lines.length, 11);
  assert.equal(lines[0], 'You are a privacy-first analytics assistant. Answer based ONLY on the provided data. Never invent numbers. Be concise but helpful.');
  assert.deepEqual(lines.slice(3, 6), ['```chart', '{"type":"bar","labels":["A","B"],"datasets":[{"label":"Views","data":[10,20]}]}', '```']);
  assert.equal(lines[10], 'If asked for a specific chart (e.g. "pageviews chart"), generate the chart from the data and include it.');
  assert.deepEqual([lines[1], lines[7], lines[9]], ['', '', '']);
  assert.ok(!SYSTEM_PROMPT.endsWith('\n'));
});

test('chat request: model, two messages, max_tokens 800 and nothing else', () => {
  const context = { overview: { pageviews: 12 }, pages: [{ page: '/a', views: 3 }] };
  const body = buildChatRequest(context, 'What is my traffic overview?', 'llama3.2');
  assert.deepEqual(Object.keys(body), ['model', 'messages', 'max_tokens']);
  assert.equal(body.model, 'llama3.2');
  assert.equal(body.max_tokens, 800);
  assert.deepEqual(body.messages.map((m) => Object.keys(m)), [['role', 'content'], ['role', 'content']]);
  assert.equal(body.messages[0].role, 'system');
  assert.equal(body.messages[0].content, `${SYSTEM_PROMPT}\n\nData:\n{\n  "overview": {\n    "pageviews": 12\n  },\n  "pages": [\n    {\n      "page": "/a",\n      "views": 3\n    }\n  ]\n}`);
  assert.deepEqual(body.messages[1], { role: 'user', content: 'What is my traffic overview?' });
  assert.equal(buildChatRequest({}, 'q', '').model, 'gpt-4o-mini', 'empty model');
  assert.ok(buildChatRequest({}, 'q', 'm').messages[0].content.endsWith('\n\nData:\n{}'));
});

test('headers: bearer only with a key', () => {
  assert.deepEqual(buildChatHeaders(''), { 'Content-Type': 'application/json' });
  assert.deepEqual(buildChatHeaders('sk-x'), { 'Content-Type': 'application/json', Authorization: 'Bearer sk-x' });
});

test('answer choice: content, then error.message, then the fixed text', () => {
  const cases = [
    [{ choices: [{ message: { content: 'Hi' } }] }, true, 'Hi', 'answer'],
    [{ choices: [{ message: { content: '' } }], error: { message: 'quota' } }, true, 'quota', 'error'],
    [{ error: { message: 'Incorrect API key provided.' } }, false, 'Incorrect API key provided.', 'error'],
    [{ choices: [{ message: { content: 'ok?' } }] }, false, CHAT_TEXTS.noAnswer, 'empty'],
    [{ choices: [] }, true, CHAT_TEXTS.noAnswer, 'empty'],
    [{ choices: [{ message: { content: ['parts'] } }] }, true, CHAT_TEXTS.noAnswer, 'empty'],
    [{ error: 'plain string' }, false, CHAT_TEXTS.noAnswer, 'empty'],
    [{}, true, CHAT_TEXTS.noAnswer, 'empty'],
    [null, true, CHAT_TEXTS.noAnswer, 'empty'],
    [[1], true, CHAT_TEXTS.noAnswer, 'empty'],
  ];
  for (const [body, ok, text, kind] of cases) assert.deepEqual(pickAnswer(body, ok), { text, kind }, JSON.stringify(body));
  assert.equal(CHAT_TEXTS.noAnswer, 'Unable to generate a response. Check your AI provider settings.');
});

test('questions: trimmed, every U+FEFF removed', () => {
  for (const [input, want] of [['  hi  ', 'hi'], ['\uFEFF', ''], [' \uFEFF \n\t\uFEFF', ''], ['a\uFEFFb', 'ab'], [undefined, '']]) {
    assert.equal(cleanQuestion(input), want, JSON.stringify(input));
  }
});

test('quick questions and the message count', () => {
  assert.deepEqual(QUICK_QUESTIONS.map((q) => q.question), [
    'What is my traffic overview?', 'Show me my top pages', 'What browsers do my visitors use?',
    'Where is my traffic coming from?', 'Show me a chart of daily pageviews', 'What is my bounce rate trend?',
  ]);
  assert.deepEqual([0, 1, 2, 101].map(formatMessageCount), ['0 messages', '1 message', '2 messages', '101 messages']);
});
