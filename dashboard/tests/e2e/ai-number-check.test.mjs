// Numbers of a new assistant answer checked against the data sent with the question: the stand-in
// model's own figures pass, an invented one is marked and counted; replayed history is left as it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openChat, ask } from './helpers/index.mjs';

const t = useDashboard({ seed: 11 });
const lastAnswer = () => t.page.locator('#vlt-ai-messages .vlt-ai-msg-ai .vlt-ai-bubble').last();
const marks = (bubble) => bubble.locator('.vlt-ai-unchecked');

test('answers built from the data carry no marks', async () => {
  await openChat(t);
  for (const [question, nth] of [
    ['What is my traffic overview?', 2], ['Show me my top pages', 3], ['Where is my traffic coming from?', 4],
    ['What is my bounce rate trend?', 5], ['Show me a chart of daily pageviews', 6],
  ]) {
    const text = await ask(t.page, question, nth);
    assert.match(text, /\d/, `${question}: the answer holds numbers`);
    assert.equal(await marks(lastAnswer()).count(), 0, `${question}: ${text}`);
    assert.equal(await lastAnswer().locator('.vlt-ai-unchecked-note').count(), 0);
  }
});

test('an invented number is marked with its tooltip and counted under the answer; history is unmarked', async () => {
  await openChat(t);
  t.site.model.setFault('chat/completions', {
    appendText: 'That is **987,654** visits, about 12.3M impressions, up from 2025 in the top 3 (see v2.1.0).', times: 1,
  });
  await ask(t.page, 'What is my traffic overview?', 2);
  const bubble = lastAnswer();
  assert.deepEqual(await marks(bubble).allTextContents(), ['987,654', '12.3M']);
  assert.deepEqual(await marks(bubble).evaluateAll((els) => els.map((el) => el.title)), ['Not found in your site data', 'Not found in your site data']);
  assert.equal(await marks(bubble).first().evaluate((el) => el.parentElement.tagName), 'STRONG', 'the mark sits inside the bold text');
  assert.equal(await bubble.locator('.vlt-ai-unchecked-note').textContent(), '2 numbers in this answer could not be checked against your site data.');
  assert.match(await bubble.locator('> div').first().textContent(), /That is 987,654 visits, about 12\.3M impressions/, 'the text itself is unchanged');
  const decoration = await marks(bubble).first().evaluate((el) => getComputedStyle(el).textDecorationStyle);
  assert.equal(decoration, 'dotted');

  await t.page.reload();
  await t.page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await t.page.locator('#vlt-ai-messages .vlt-ai-msg-ai').first().waitFor();
  assert.match(await t.page.locator('#vlt-ai-messages').textContent(), /987,654/);
  assert.equal(await t.page.locator('#vlt-ai-messages .vlt-ai-unchecked, #vlt-ai-messages .vlt-ai-unchecked-note').count(), 0);
});

test('markup in an answer stays text while numbers around it are checked', async () => {
  await openChat(t);
  t.site.model.setFault('chat/completions', { appendText: '<img src=x onerror="window.__hit=1"> 4,321 <b>bold</b>', times: 1 });
  await ask(t.page, 'What is my traffic overview?', 2);
  const bubble = lastAnswer();
  assert.deepEqual(await marks(bubble).allTextContents(), ['4,321']);
  assert.equal(await bubble.locator('img, b').count(), 0);
  assert.match(await bubble.textContent(), /<img src=x onerror="window.__hit=1"> 4,321 <b>bold<\/b>/);
  assert.equal(await t.page.evaluate(() => window.__hit), undefined);
});

test('an error from the provider is not checked', async () => {
  await openChat(t);
  t.site.model.setFault('chat/completions', { status: 429, message: 'Rate limit: 9,999 requests per 60s.', times: 1 });
  await ask(t.page, 'What is my traffic overview?', 2);
  assert.equal(await marks(lastAnswer()).count(), 0);
});
