// The provider client over real HTTP, against the stand-in model service on loopback.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startDemoSite } from '../../../../demo-site/index.mjs';
import { fetchAvailableModels, requestChatAnswer } from '../../../src/ai/client.js';
import { buildChatRequest, CHAT_TEXTS } from '../../../src/ai/chat-model.js';
import { extractChartBlocks } from '../../../src/ai/chart-blocks.js';

let site;
before(async () => { site = await startDemoSite({ seed: 3, today: '2026-12-01', pageDir: null }); });
after(() => site.close());
beforeEach(() => site.reset());

const context = { overview: { pageviews: 40, sessions: 10, bounce_rate: 20, avg_time: 30, daily: [{ day: '2026-11-30', views: 15 }, { day: '2026-12-01', views: 25 }] } };
const ask = (question, apiKey = '', endpoint = site.model.endpoint) =>
  requestChatAnswer({ endpoint, apiKey, body: buildChatRequest(context, question, 'veltrano-demo') });

test('an answer with a chart, and the exact body on the wire', async () => {
  const got = await ask('Show me a chart of daily pageviews');
  assert.equal(got.kind, 'answer');
  const { charts } = extractChartBlocks(got.text);
  assert.deepEqual(charts[0].spec, { type: 'line', labels: ['Nov 30', 'Dec 1'], datasets: [{ label: 'Pageviews', data: [15, 25] }] });
  const sent = site.model.requestsTo('chat/completions')[0];
  assert.deepEqual(sent.body, buildChatRequest(context, 'Show me a chart of daily pageviews', 'veltrano-demo'));
  assert.equal(sent.headers.authorization, undefined, 'no key, no header');
});

test('failures of a real service map to the chat texts', async () => {
  const cases = [
    [{ status: 401, message: 'Incorrect API key provided: sk-wr***' }, 'Incorrect API key provided: sk-wr***', 'error'],
    [{ status: 500 }, 'The server had an error while processing your request.', 'error'],
    [{ notJson: true }, CHAT_TEXTS.connectionError, 'connection'],
    [{ drop: true }, CHAT_TEXTS.connectionError, 'connection'],
    [{ emptyChoices: true }, CHAT_TEXTS.noAnswer, 'empty'],
    [{ emptyBody: true }, CHAT_TEXTS.connectionError, 'connection'],
  ];
  for (const [fault, text, kind] of cases) {
    site.model.setFault('chat/completions', fault);
    assert.deepEqual(await ask('hi'), { text, kind }, JSON.stringify(fault));
  }
  site.model.clearFault('chat/completions');
  assert.equal((await ask('hi')).kind, 'answer', 'usable again');
});

test('discovery sends the key to the model list only, and a refused key lists nothing', async () => {
  site.reset({ modelKey: 'sk-demo' });
  assert.deepEqual(await fetchAvailableModels(site.model.endpoint, 'custom', 'sk-demo'), ['veltrano-demo', 'veltrano-demo-small']);
  assert.equal(site.model.requestsTo('models')[0].headers.authorization, 'Bearer sk-demo');
  assert.deepEqual(await fetchAvailableModels(site.model.endpoint, 'custom', 'wrong'), []);
  assert.deepEqual(await fetchAvailableModels(site.model.endpoint, 'custom', ''), []);
  assert.equal(site.requests.length, 0, 'nothing went to the site');
});

test('a redirect is not followed while a key is attached', async () => {
  site.setRoute('/moved/v1/chat/completions', (req, res) => {
    res.writeHead(307, { Location: site.model.endpoint });
    res.end();
  });
  const moved = `${site.url}/moved/v1/chat/completions`;
  assert.equal((await ask('hi', 'sk-secret', moved)).kind, 'connection');
  assert.equal(site.model.requests.length, 0, 'the key went nowhere else');
  assert.equal((await ask('hi', '', moved)).kind, 'answer', 'without a key the redirect is followed');
});
