// AI Chat drawn again over a stored conversation: replayed answers keep their Copy and Read
// buttons, and the periodic redraw leaves the reader where they were; only sending moves to the end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openChat, chatKeyOf, freezeClock, answerText } from './helpers/index.mjs';

const t = useDashboard({ seed: 14 });
const LONG = Array.from({ length: 12 }, (_, i) => `Line ${i + 1} of the answer, long enough to take its own row.`).join('\n\n');
const HISTORY = Array.from({ length: 8 }, (_, i) => [
  { role: 'user', text: `Question ${i + 1}` },
  { role: 'ai', text: `Answer ${i + 1}\n\n${LONG}` },
]).flat();

const messages = (page) => page.locator('#vlt-ai-messages');
const scroll = (page) => messages(page).evaluate((el) => ({ top: el.scrollTop, end: el.scrollHeight - el.clientHeight }));

async function openLongChat() {
  await freezeClock(t.page);
  const view = await openChat(t, undefined, { [chatKeyOf(t.site)]: JSON.stringify(HISTORY) });
  await view.locator('.vlt-ai-msg-ai').nth(7).waitFor();
  return view;
}

test('replayed answers carry Copy and Read, as new ones do', async () => {
  const view = await openLongChat();
  const answers = view.locator('#vlt-ai-messages .vlt-ai-msg-ai');
  assert.equal(await answers.count(), 8);
  for (let i = 0; i < 8; i++) {
    assert.deepEqual(await answers.nth(i).locator('button').allTextContents(), ['Copy', '🔊 Read'], `answer ${i + 1}`);
  }
  const heard = t.page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('vlt-speak-text', (e) => resolve(e.detail.text), { once: true });
  }));
  await answers.nth(2).locator('.vlt-ai-read').click();
  assert.match(await heard, /^Answer 3/);
});

test('the periodic redraw keeps the reader\'s place; a question goes to the end', async () => {
  const view = await openLongChat();
  const opened = await scroll(t.page);
  assert.ok(opened.end > 1000, 'the conversation scrolls');
  // The snapshot's pills arrive later and take a few pixels off the area's height.
  assert.ok(opened.end - opened.top < 100, `a first drawing opens at the end (${opened.top} of ${opened.end})`);

  await messages(t.page).evaluate((el) => { el.scrollTop = 600; el.dataset.drawing = 'old'; });
  await t.page.clock.runFor(60000);
  await t.page.locator('#vlt-ai-messages:not([data-drawing])').waitFor();
  await view.locator('.vlt-ai-msg-ai').nth(7).waitFor();
  assert.equal((await scroll(t.page)).top, 600, 'place kept over the redraw');

  await t.page.fill('#vlt-ai-input', 'What is my traffic overview?');
  await t.page.press('#vlt-ai-input', 'Enter');
  await answerText(t.page, 9);
  const sent = await scroll(t.page);
  assert.ok(sent.end - sent.top < 100, `at the end after sending (${sent.top} of ${sent.end})`);
});
