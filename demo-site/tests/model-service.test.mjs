// The stand-in chat-completions service: model list, deterministic answers, CORS and its switches.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startDemoSite } from '../index.mjs';
import { composeAnswer, readSiteData } from '../data/model-answer.mjs';

let site;
before(async () => { site = await startDemoSite({ seed: 5, today: '2026-12-01', pageDir: null }); });
after(() => site.close());
beforeEach(() => site.reset());

const basic = () => `Basic ${site.credentials}`;
const chat = (body, headers = {}) => fetch(site.model.endpoint, {
  method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: typeof body === 'string' ? body : JSON.stringify(body),
});
const ask = (question, data) => chat({
  model: 'veltrano-demo',
  messages: [{ role: 'system', content: `You are a test.\n\nData:\n${JSON.stringify(data, null, 2)}` }, { role: 'user', content: question }],
  max_tokens: 800,
});
const contentOf = async (res) => (await res.json()).choices[0].message.content;

// The five summaries as the page gathers them from the site.
async function siteContext() {
  const context = {};
  for (const tool of ['overview', 'pages', 'audience', 'referrers', 'behavior']) {
    const res = await fetch(`${site.apiUrl}ai/tool`, {
      method: 'POST', headers: { Authorization: basic(), 'Content-Type': 'application/json' }, body: JSON.stringify({ tool, params: { period: '7d', limit: 10 } }),
    });
    const body = await res.json();
    context[body.data.tool] = body.data.data;
  }
  return context;
}

test('model list in the OpenAI shape; a configured key is required', async () => {
  const res = await fetch(site.model.modelsUrl);
  assert.equal(res.status, 200);
  assert.deepEqual((await res.json()).data.map((m) => m.id), ['veltrano-demo', 'veltrano-demo-small']);

  site.reset({ modelKey: 'sk-demo', models: ['only-one'] });
  const refused = await fetch(site.model.modelsUrl);
  assert.equal(refused.status, 401);
  assert.equal((await refused.json()).error.message, 'Incorrect API key provided.');
  const allowed = await fetch(site.model.modelsUrl, { headers: { Authorization: 'Bearer sk-demo' } });
  assert.deepEqual((await allowed.json()).data.map((m) => m.id), ['only-one']);
  assert.equal(site.model.requests.length, 2, 'log emptied by reset');
  assert.equal(site.model.requests[1].headers.authorization, 'Bearer sk-demo');
  assert.equal(site.requests.length, 0, 'the site log holds only site requests');
});

test('answers are read off the "Data:" JSON and are the same every time', async () => {
  const data = await siteContext();
  const first = await contentOf(await ask('Show me my top pages', data));
  assert.equal(first, await contentOf(await ask('Show me my top pages', data)));
  assert.ok(first.startsWith('Your top pages this period:\n1. **' + data.pages[0].page + '** — '), first);
  assert.equal(first.split('\n').length, data.pages.length + 1);

  const chart = await contentOf(await ask('Show me a chart of daily pageviews', data));
  const json = /```chart\n(.*)\n```/.exec(chart)[1];
  const spec = JSON.parse(json);
  assert.equal(spec.type, 'line');
  const shortDay = new Intl.DateTimeFormat('en-US', { day: 'numeric', month: 'short', timeZone: 'UTC' });
  assert.deepEqual(spec.labels, data.overview.daily.map((d) => shortDay.format(new Date(`${d.day}T00:00:00Z`))), 'days as a reader writes them');
  assert.deepEqual(spec.datasets[0].data, data.overview.daily.map((d) => d.views));

  const overview = await contentOf(await ask('What is my traffic overview?', data));
  assert.ok(overview.startsWith(`**${data.overview.pageviews.toLocaleString('en-US')}** pageviews`), overview);
});

test('topics and missing data', () => {
  const data = {
    overview: { pageviews: 1200, sessions: 300, bounce_rate: 41.5, avg_time: 75, daily: [] },
    pages: [], audience: { browser_labels: [{ label: 'Firefox', count: 3 }] }, referrers: [{ domain: 'x.example', sessions: 2, pageviews: 5 }],
  };
  const system = { role: 'system', content: `P\n\nData:\n${JSON.stringify(data, null, 2)}` };
  const cases = [
    ['What browsers do my visitors use?', 'Your visitors use these browsers:\n- **Firefox** — 3'],
    ['Where is my traffic coming from?', 'Your traffic comes from:\n- **x.example** — 2 sessions, 5 pageviews'],
    ['What is my bounce rate trend?', 'Your bounce rate is **41.5%** over **300** sessions. I only have the figure for the whole period, so I cannot show a *trend*.'],
    ['Show me my top pages', 'The site sent no page figures for this period.'],
    ['Show me a chart of daily pageviews', 'The site sent no daily figures for this period, so there is nothing to chart.'],
    ['Chart my browsers', 'Your visitors by browser:\n```chart\n{"type":"doughnut","labels":["Firefox"],"datasets":[{"label":"Visitors","data":[3]}]}\n```'],
  ];
  for (const [question, want] of cases) assert.equal(composeAnswer([system, { role: 'user', content: question }]), want, question);
  assert.match(composeAnswer([{ role: 'user', content: 'hi' }]), /could not find any site data/);
  assert.equal(readSiteData('x\n\nData:\n{broken'), null);
});

test('CORS: the desktop origin and loopback pages may call it', async () => {
  for (const origin of ['veltrano://localhost', 'http://127.0.0.1:5173']) {
    const pre = await fetch(site.model.endpoint, {
      method: 'OPTIONS', headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization, content-type' },
    });
    assert.equal(pre.status, 204, origin);
    assert.equal(pre.headers.get('access-control-allow-origin'), origin);
    assert.match(pre.headers.get('access-control-allow-headers'), /Authorization/);
    const res = await fetch(site.model.modelsUrl, { headers: { Origin: origin } });
    assert.equal(res.headers.get('access-control-allow-origin'), origin);
  }
  const other = await fetch(site.model.modelsUrl, { headers: { Origin: 'https://evil.example' } });
  assert.equal(other.headers.get('access-control-allow-origin'), null);
  assert.equal(site.model.preflights.length, 2);
});

test('switches: refusal, not JSON, empty choices, empty body, dropped connection, added text, latency, times', async () => {
  const q = { model: 'm', messages: [{ role: 'user', content: 'hi' }] };
  site.model.setFault('chat/completions', { status: 401, message: 'Invalid key <b>x</b>' });
  let res = await chat(q);
  assert.equal(res.status, 401);
  assert.equal((await res.json()).error.message, 'Invalid key <b>x</b>');

  site.model.setFault('chat/completions', { notJson: true, status: 502 });
  res = await chat(q);
  assert.equal(res.status, 502);
  assert.match(await res.text(), /^<!DOCTYPE html>/);

  site.model.setFault('chat/completions', { emptyChoices: true });
  assert.deepEqual((await (await chat(q)).json()).choices, []);

  site.model.setFault('chat/completions', { emptyBody: true });
  assert.equal(await (await chat(q)).text(), '');

  site.model.setFault('*', { drop: true });
  site.model.clearFault('chat/completions');
  await assert.rejects(fetch(site.model.modelsUrl));
  site.model.clearFault('*');

  site.model.setFault('chat/completions', { status: 500, times: 1 });
  assert.equal((await chat(q)).status, 500);
  assert.equal((await chat(q)).status, 200, 'a fault limited to one request is gone');

  site.model.setFault('chat/completions', { appendText: 'You also had **7,777** visits.', times: 1 });
  const small = { overview: { pageviews: 12, sessions: 5, bounce_rate: 40, avg_time: 30 } };
  const plain = await contentOf(await ask('What is my traffic overview?', small));
  assert.equal(plain, '**12** pageviews from **5** sessions; bounce rate *40%*, average time `30s`.\nYou also had **7,777** visits.');
  assert.doesNotMatch(await contentOf(await ask('What is my traffic overview?', small)), /7,777/, 'added to one answer only');

  // A delayed answer is overtaken by one asked after it without a delay.
  site.model.setFault('models', { latencyMs: 300, times: 1 });
  const answered = [];
  const waited = site.model.waitForRequest('models');
  const slow = fetch(site.model.modelsUrl).then((res) => { answered.push('delayed'); return res; });
  assert.equal((await waited).method, 'GET', 'the request is logged before the delay');
  const quick = await fetch(site.model.modelsUrl);
  answered.push('undelayed');
  assert.equal(quick.status, 200);
  assert.equal((await slow).status, 200);
  assert.deepEqual(answered, ['undelayed', 'delayed']);
});

test('bad requests get OpenAI-shaped errors', async () => {
  const cases = [
    [() => chat('{nope'), 400, /could not parse/],
    [() => chat({ model: 'm' }), 400, /'messages' is a required property/],
    [() => fetch(site.model.endpoint), 404, /Unknown request URL: GET \/v1\/chat\/completions/],
    [() => fetch(`${site.url}/v1/embeddings`, { method: 'POST' }), 404, /Unknown request URL/],
  ];
  for (const [send, status, message] of cases) {
    const res = await send();
    assert.equal(res.status, status);
    assert.match((await res.json()).error.message, message);
  }
  const logged = site.model.requestsTo('chat/completions');
  assert.equal(logged[0].body, '{nope', 'unparsable bodies are logged as text');
  assert.deepEqual(logged[1].body, { model: 'm' });
});

// Every chip of every language, as the page sends it, gets its topic, in the chip's language.
test('the quick questions of every catalog are understood, and answered in their language', async () => {
  const { readQuestion } = await import('../data/model-words.mjs');
  const data = {
    overview: { pageviews: 12345, sessions: 3000, bounce_rate: 41.5, avg_time: 75, daily: [{ day: '2026-11-20', views: 12345 }] },
    pages: [{ page: '/shop/', views: 1500 }], audience: { browser_labels: [{ label: 'Firefox', count: 1234 }] },
    referrers: [{ domain: 'x.example', sessions: 1200, pageviews: 2500 }],
  };
  const TOPICS = { overviewQ: 'overview', pagesQ: 'pages', browsersQ: 'browsers', referrersQ: 'referrers', chartQ: 'chart', bounceQ: 'bounce' };
  for (const lang of ['en', 'de', 'fr', 'es', 'ja']) {
    const catalog = (await import(`../../dashboard/src/i18n/messages/${lang}.js`)).default;
    for (const [key, topic] of Object.entries(TOPICS)) {
      assert.deepEqual(readQuestion(catalog[`quick.${key}`]), { topic, lang }, `${lang} ${key}`);
      assert.deepEqual(readQuestion(catalog[`quick.${key.slice(0, -1)}`]), { topic, lang }, `${lang} the chip's label`);
    }
  }
  const system = (extra = '') => ({ role: 'system', content: `P${extra}\n\nData:\n${JSON.stringify(data)}` });
  const answer = (question, extra) => composeAnswer([system(extra), { role: 'user', content: question }]);
  const cases = [
    ['Diagramm der Seitenaufrufe', /^Hier sind Ihre \*\*Seitenaufrufe pro Tag\*\*.*insgesamt 12\.345\):\n```chart\n.*"label":"Seitenaufrufe".*\n```\nStärkster Tag: \*\*20\.11\.2026\*\*/s, 'German chip: a chart, German numbers and day'],
    ['Wie entwickelt sich meine Absprungrate?', /^Ihre Absprungrate liegt bei \*\*41,5\u00a0%\*\* über \*\*3\.000\*\* Sitzungen/, 'German rate'],
    ['Quels navigateurs mes visiteurs utilisent-ils\u00a0?', /^Vos visiteurs utilisent ces navigateurs\u00a0:\n- \*\*Firefox\*\* — 1\u202f234$/, 'French grouping'],
    ['¿De dónde viene mi tráfico?', /^Tu tráfico viene de:\n- \*\*x\.example\*\* — 1200 sesiones, 2500 páginas vistas$/, 'Spanish: four digits stay ungrouped'],
    ['日別ページビューのグラフを見せて', /最も多かった日：\*\*2026年11月20日\*\*（\*\*12,345\*\*ページビュー）$/, 'Japanese chart'],
    ['Zeig mir ein Diagramm meiner Browser', /^Ihre Besucher nach Browser:\n```chart/, 'a German question typed freely'],
    ['Show me my top pages', /^Your top pages this period:/, 'English asked on a German page is answered in English', '\n\nAlways answer in German (Deutsch).'],
    ['Und sonst?', /^\*\*12\.345\*\* Seitenaufrufe/, 'no topic: the overview, in the language the page asked for', '\n\nAlways answer in German (Deutsch).'],
  ];
  for (const [question, want, name, extra] of cases) assert.match(answer(question, extra), want, name);
  assert.match(composeAnswer([{ role: 'user', content: 'Diagramm der Seitenaufrufe' }]), /^In dieser Anfrage finde ich keine Daten/, 'no data, in German');
});
