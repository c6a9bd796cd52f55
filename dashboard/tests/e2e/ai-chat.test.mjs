// AI Chat against the stand-in site and its stand-in model service.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openChat, ask, answerText, chatKeyOf, readStorage, gate,
} from './helpers/index.mjs';
import { SYSTEM_PROMPT } from '../../src/ai/chat-model.js';

const t = useDashboard({ seed: 11 });
const TOOLS = ['overview', 'pages', 'audience', 'referrers', 'behavior'];
const bubbles = (page, who) => page.locator(`#vlt-ai-messages .vlt-ai-msg-${who} .vlt-ai-bubble`);
const storedChat = async (page) => JSON.parse((await readStorage(page))[chatKeyOf(t.site)] ?? 'null');
// The tools' stored answers stand in for a site that fails; without them the failure shows.
const forgetToolCopies = (page) => page.evaluate(() => {
  for (const key of Object.keys(localStorage)) if (key.startsWith('vlt_dc_') && key.includes('/ai/tool')) localStorage.removeItem(key);
});

test('snapshot pills, the exact chat request, and a markdown answer', async () => {
  const view = await openChat(t);
  await view.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  const pills = await view.locator('#vlt-ai-insights .vlt-ai-pill').allTextContents();
  assert.match(pills[0], /^[\d.,K]+ pageviews$/);
  assert.ok(pills.some((p) => p.startsWith('Top page: ')), pills.join(' | '));
  const snapshot = t.site.requestsTo('ai/tool');
  // Sent in parallel: the site may see them in any order.
  const byTool = (a, b) => TOOLS.indexOf(a.tool) - TOOLS.indexOf(b.tool);
  assert.deepEqual(snapshot.map((r) => r.body).sort(byTool), TOOLS.map((tool) => ({ tool, params: { period: '30d', limit: 5 } })));
  assert.match(snapshot[0].headers.authorization, /^Basic /);
  assert.equal(snapshot[0].headers['content-type'], 'application/json');
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '0 messages');
  assert.equal(await answerText(t.page, 1), 'Hello! I can analyze your Veltrano data. Ask me anything — or pick a quick question above.');

  t.site.clearRequests();
  const sent = t.site.model.waitForRequest('chat/completions');
  const answer = ask(t.page, '  Show me my top pages\uFEFF ', 2);
  const req = await sent;
  assert.deepEqual(Object.keys(req.body), ['model', 'messages', 'max_tokens']);
  assert.equal(req.body.model, 'veltrano-demo');
  assert.equal(req.body.max_tokens, 800);
  assert.equal(req.headers.authorization, undefined, 'no key, no Authorization');
  const [system, user] = req.body.messages;
  assert.deepEqual(user, { role: 'user', content: 'Show me my top pages' });
  assert.equal(system.role, 'system');
  const head = `${SYSTEM_PROMPT}\n\nData:\n`;
  assert.ok(system.content.startsWith(head), 'system prompt word for word, then Data:');
  const context = JSON.parse(system.content.slice(head.length));
  assert.deepEqual(Object.keys(context), TOOLS);
  assert.equal(system.content.slice(head.length), JSON.stringify(context, null, 2));
  assert.deepEqual(t.site.requestsTo('ai/tool').map((r) => r.body.params.limit), [10, 10, 10, 10, 10]);

  assert.match(await answer, /^Your top pages this period:/);
  const last = bubbles(t.page, 'ai').nth(1);
  assert.equal(await last.locator('ol > li').count(), context.pages.length);
  assert.equal(await last.locator('strong').first().textContent(), context.pages[0].page);
  assert.deepEqual(await last.locator('button').allTextContents(), ['Copy', '🔊 Read']);
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '2 messages');
  const stored = await storedChat(t.page);
  assert.deepEqual(stored.map((r) => r.role), ['user', 'ai']);
  assert.equal(stored[0].text, 'Show me my top pages');
});

test('a chart answer is drawn, and the history is replayed after a reload with its buttons', async () => {
  const view = await openChat(t);
  await view.locator('.vlt-ai-chip', { hasText: 'Pageviews chart' }).click();
  await answerText(t.page, 2);
  const canvas = bubbles(t.page, 'ai').nth(1).locator('canvas');
  const id = await canvas.getAttribute('id');
  assert.match(id, /^c-ai-\d+-0-[0-9a-z]{4}$/);
  await t.page.waitForFunction((cid) => window.Chart.getChart(cid), id);
  const chart = await t.page.evaluate((cid) => {
    const c = window.Chart.getChart(cid);
    return { type: c.config.type, labels: c.data.labels.length, label: c.data.datasets[0].label };
  }, id);
  assert.deepEqual(chart, { type: 'line', labels: 30, label: 'Pageviews' });
  assert.equal(await bubbles(t.page, 'user').first().textContent(), 'Show me a chart of daily pageviews');

  await t.page.reload();
  await t.page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await bubbles(t.page, 'ai').first().locator('canvas').waitFor();
  assert.equal(await bubbles(t.page, 'ai').count(), 1, 'history replaces the greeting');
  assert.equal(await t.page.locator('#vlt-ai-messages .vlt-ai-copy, #vlt-ai-messages .vlt-ai-read').count(), 2, 'the replayed answer keeps Copy and Read');
  assert.equal(await t.page.textContent('#vlt-ai-msg-count'), '2 messages');
  const again = await bubbles(t.page, 'ai').first().locator('canvas').getAttribute('id');
  await t.page.waitForFunction((cid) => window.Chart.getChart(cid)?.config.type === 'line', again);
  // Each drawing replays the chart under a new id; the ones of earlier drawings are destroyed.
  for (const name of ['overview', 'ai-chat', 'pages', 'ai-chat']) await t.page.click(`.vlt-nav-link[data-view="${name}"]`);
  const latest = await bubbles(t.page, 'ai').first().locator('canvas').getAttribute('id');
  await t.page.waitForFunction((cid) => window.Chart.getChart(cid), latest);
  const live = await t.page.evaluate(() => Object.values(window.Chart.instances).map((c) => c.canvas.id).filter((id) => id.startsWith('c-ai-')));
  assert.deepEqual(live, [latest]);
});

test('provider failures give their texts, are stored, and the chat stays usable', async () => {
  await openChat(t);
  const cases = [
    [{ notJson: true }, 'Connection error. Check your AI provider endpoint and network.'],
    [{ status: 401, message: 'Incorrect API key <b>sk-x</b>' }, 'Incorrect API key <b>sk-x</b>'],
    [{ status: 500 }, 'The server had an error while processing your request.'],
    [{ emptyChoices: true }, 'Unable to generate a response. Check your AI provider settings.'],
    [{ emptyBody: true }, 'Connection error. Check your AI provider endpoint and network.'],
    [{ drop: true }, 'Connection error. Check your AI provider endpoint and network.'],
  ];
  let n = 1;
  for (const [fault, text] of cases) {
    // The browser retries a POST once on a reused connection that drops, so a dropping fault stays on.
    t.site.model.setFault('chat/completions', fault.drop ? fault : { ...fault, times: 1 });
    n += 1;
    assert.equal(await ask(t.page, `question ${n}`, n), text, JSON.stringify(fault));
    t.site.model.clearFault('chat/completions');
  }
  t.site.setFault('ai/tool', { notJson: true, times: 5 });
  await forgetToolCopies(t.page);
  n += 1;
  assert.equal(await ask(t.page, 'tools broken', n), 'Connection error. Check your AI provider endpoint and network.');
  assert.equal(await bubbles(t.page, 'ai').nth(2).locator('b').count(), 0, 'markup in an error is text');
  n += 1;
  assert.match(await ask(t.page, 'What is my traffic overview?', n), /pageviews from/);
  assert.equal(await t.page.isDisabled('#vlt-ai-send'), false);
  assert.equal((await storedChat(t.page)).length, 2 * (n - 1));
});

test('snapshot: no data, and a failed request', async () => {
  t.site.setRoute('/wp-json/vlt/v1/ai/tool', (req, res, { body }) => ({ tool: body.tool, data: body.tool === 'overview' ? { pageviews: 0, sessions: 0 } : [] }));
  const view = await openChat(t);
  await view.locator('#vlt-ai-insights', { hasText: 'No data for this period.' }).waitFor();
  t.site.setRoute('/wp-json/vlt/v1/ai/tool', (req, res) => { req.socket.destroy(); });
  await forgetToolCopies(t.page);
  await t.page.click('.vlt-nav-link[data-view="overview"]');
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await view.locator('#vlt-ai-insights', { hasText: 'Could not load snapshot.' }).waitFor();
});

test('hostile text in a question, in site data, in an answer and in chart labels stays text', async () => {
  const evil = '<img src=x onerror="window.__pwned=1">';
  t.site.setRoute('/wp-json/vlt/v1/ai/tool', (req, res, { body }) => ({
    tool: body.tool,
    data: {
      overview: { pageviews: 5, sessions: 2, bounce_rate: evil, daily: [{ day: evil, views: 3 }, { day: '2026-11-02', views: 4 }] },
      pages: [{ page: evil, views: 9 }],
      audience: { browser_labels: [{ label: evil, count: 2 }] },
      referrers: [{ domain: evil }],
      behavior: {},
    }[body.tool],
  }));
  const view = await openChat(t);
  await view.locator('#vlt-ai-insights .vlt-ai-pill').first().waitFor();
  assert.ok((await view.locator('#vlt-ai-insights').textContent()).includes(`Top page: ${evil} (9)`));
  await ask(t.page, `Show me my top pages ${evil}`, 2);
  assert.ok((await bubbles(t.page, 'user').first().textContent()).includes(evil));
  assert.ok((await answerText(t.page, 2)).includes(evil));
  await ask(t.page, 'Show me a chart of daily pageviews', 3);
  const id = await bubbles(t.page, 'ai').nth(2).locator('canvas').getAttribute('id');
  await t.page.waitForFunction((cid) => window.Chart.getChart(cid), id);
  assert.equal(await t.page.evaluate((cid) => window.Chart.getChart(cid).data.labels[0], id), evil);
  assert.equal(await view.locator('img').count(), 0);
  assert.equal(await t.page.evaluate(() => window.__pwned), undefined);
});

test('Clear asks first; without a provider it empties an old conversation too', async () => {
  const old = [{ role: 'user', text: 'old question' }, { role: 'ai', text: 'old answer' }];
  // Only our question is answered from the list; the account-sync offer at start-up is declined.
  const answers = [false, true];
  const dialogs = [];
  t.page.on('dialog', (d) => {
    if (d.message() !== 'Clear this conversation?') return d.dismiss();
    dialogs.push(d.message());
    return answers.shift() ? d.accept() : d.dismiss();
  });
  const view = await openChat(t, null, { [chatKeyOf(t.site)]: old });
  assert.equal(await view.locator('#vlt-ai-input').isDisabled(), true);
  assert.equal(await bubbles(t.page, 'user').first().textContent(), 'old question');
  await view.locator('#vlt-ai-clear-chat').click();
  assert.deepEqual(await storedChat(t.page), old, 'refused: nothing changes');
  await view.locator('#vlt-ai-clear-chat').click();
  await view.locator('.vlt-ai-msg-ai', { hasText: 'Conversation cleared. How can I help?' }).waitFor();
  assert.deepEqual(dialogs, ['Clear this conversation?', 'Clear this conversation?']);
  assert.equal(await storedChat(t.page), null);
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '0 messages');
  assert.equal(await bubbles(t.page, 'user').count(), 0);
});

test('two questions in flight both get answers; a late answer after a redraw is kept and shown', async () => {
  const view = await openChat(t);
  // The first answer is held until the second question has its answer.
  const first = gate();
  t.site.model.setFault('chat/completions', { hold: first.hold, times: 1 });
  await t.page.fill('#vlt-ai-input', 'Show me my top pages');
  await t.page.press('#vlt-ai-input', 'Enter');
  await view.locator('#vlt-ai-typing').waitFor();
  assert.equal(await t.page.isDisabled('#vlt-ai-send'), true);
  await ask(t.page, 'Where is my traffic coming from?', 2);
  first.release();
  await answerText(t.page, 3);
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '4 messages');
  assert.equal(await t.page.isDisabled('#vlt-ai-send'), false);
  assert.equal(await view.locator('#vlt-ai-typing').isVisible(), false);

  // The answer is held until the chat has been drawn again for the new period.
  const late = gate();
  t.site.model.setFault('chat/completions', { hold: late.hold, times: 1 });
  const sent = t.site.model.waitForRequest('chat/completions');
  await t.page.fill('#vlt-ai-input', 'What is my bounce rate trend?');
  await t.page.press('#vlt-ai-input', 'Enter');
  await sent;
  const redrawn = t.site.waitForRequest((r) => r.endpoint === 'ai/tool' && r.body?.params?.period === '7d');
  await t.page.selectOption('#vlt-period-select', '7d'); // redraws the chat while the answer is pending
  await redrawn;
  late.release();
  await view.locator('.vlt-ai-msg-ai', { hasText: 'Your bounce rate is' }).waitFor();
  const stored = await storedChat(t.page);
  assert.equal(stored.length, 6);
  assert.match(stored[5].text, /^Your bounce rate is/);
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '6 messages');
});

// Takes all the room storage has left with one key of the test's own; `dropCache` first removes
// the cached answers, so nothing is left to make room with. -> how many cached answers are stored.
function fillStorage(page, dropCache) {
  return page.evaluate((drop) => {
    if (drop) for (const k of Object.keys(localStorage)) if (k.startsWith('vlt_dc_')) localStorage.removeItem(k);
    let lo = 0;
    let hi = 12_000_000;
    while (hi - lo > 1) {
      const mid = Math.floor((lo + hi) / 2);
      try {
        localStorage.setItem('vlt_test_filler', 'f'.repeat(mid));
        lo = mid;
      } catch {
        hi = mid;
      }
    }
    localStorage.setItem('vlt_test_filler', 'f'.repeat(lo));
    return Object.keys(localStorage).filter((k) => k.startsWith('vlt_dc_')).length;
  }, dropCache);
}

test('a full storage: cached answers make room for the chat; a message that cannot be kept says so', async () => {
  const view = await openChat(t);
  await answerText(t.page, 1);
  assert.ok(await fillStorage(t.page, false) > 0, 'the overview left answers in the cache');
  await ask(t.page, 'Show me my top pages', 2);
  assert.deepEqual((await storedChat(t.page)).map((r) => r.text.slice(0, 20)), ['Show me my top pages', 'Your top pages this ']);
  assert.equal(await view.locator('.vlt-ai-not-kept').count(), 0);

  assert.equal(await fillStorage(t.page, true), 0);
  await ask(t.page, 'Where is my traffic coming from?', 3);
  const notes = view.locator('#vlt-ai-messages > .vlt-ai-msg + .vlt-ai-not-kept');
  assert.deepEqual(await notes.allTextContents(), Array(2).fill('This message could not be kept: the storage on this device is full.'));
  assert.equal(await view.locator('#vlt-ai-messages > .vlt-ai-msg-user + .vlt-ai-not-kept').count(), 1, 'under the question and under the answer');
  assert.equal((await storedChat(t.page)).length, 2, 'the stored history stays as it was');
  assert.equal(await view.locator('#vlt-ai-msg-count').textContent(), '4 messages');
});
