// AI Chat answers about the range on screen: a custom range's dates reach the site tools, and with
// the site down the stored answers of the tools stand in, marked with their time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openChat, ask, readKpis } from './helpers/index.mjs';
import { SYSTEM_PROMPT } from '../../src/ai/chat-model.js';

const t = useDashboard({ seed: 12, today: '2026-12-12' });
const RANGE = { vlt_period: 'custom', vlt_date_from: '2026-12-01', vlt_date_to: '2026-12-10' };
const pills = (view) => view.locator('#vlt-ai-insights .vlt-ai-pill');
const contextOf = (req) => JSON.parse(req.body.messages[0].content.slice(`${SYSTEM_PROMPT}\n\nData:\n`.length));

test('a custom range: snapshot and question read the dates on screen, and the chat sees the Overview\'s figures', async () => {
  const view = await openChat(t, undefined, RANGE);
  await pills(view).first().waitFor();
  const dated = { period: 'custom', date_from: '2026-12-01', date_to: '2026-12-10' };
  assert.deepEqual(t.site.requestsTo('ai/tool').map((r) => r.body.params), Array(5).fill({ ...dated, limit: 5 }));

  t.site.clearRequests();
  const sent = t.site.model.waitForRequest('chat/completions');
  const answer = ask(t.page, 'What is my traffic overview?', 2);
  const context = contextOf(await sent);
  await answer;
  assert.deepEqual(t.site.requestsTo('ai/tool').map((r) => r.body.params), Array(5).fill({ ...dated, limit: 10 }));
  assert.equal(context.overview.daily.length, 10);
  assert.equal(context.overview.daily[0].day, '2026-12-01');

  await t.page.click('.vlt-nav-link[data-view="overview"]');
  const kpis = await readKpis(t.page);
  assert.equal(kpis.Pageviews, `${(context.overview.pageviews / 1000).toFixed(1)}K`);
});

test('with the site down the chat answers from the tools\' stored answers and says they are stored', async () => {
  const view = await openChat(t);
  await pills(view).first().waitFor();
  const fresh = await pills(view).allTextContents();
  const first = t.site.model.waitForRequest('chat/completions');
  const answered = ask(t.page, 'What is my traffic overview?', 2);
  const live = contextOf(await first);
  assert.equal(live.figures_as_of, undefined, 'fresh answers carry no stored mark');
  await answered;

  t.site.setFault('*', { drop: true });
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await view.locator('.vlt-ai-as-of').waitFor();
  assert.match(await view.locator('.vlt-ai-as-of').textContent(), /^as of \d\d:\d\d$/);
  assert.deepEqual(await pills(view).allTextContents(), fresh);

  const second = t.site.model.waitForRequest('chat/completions');
  // The redrawn chat replays the question and its answer; the greeting is not stored.
  const again = ask(t.page, 'What is my traffic overview?', 2);
  const stored = contextOf(await second);
  assert.equal(stored.overview.pageviews, live.overview.pageviews);
  assert.match(stored.figures_as_of, /^\d{4}-\d\d-\d\dT/);
  assert.match(stored.figures_note, /did not answer/);
  assert.match(await again, /\S/);
});
