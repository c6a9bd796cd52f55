// Deterministic answers of the stand-in model, read off the "Data:" JSON of the system message, in
// the language the question is asked in (data/model-words.mjs). Site strings are passed through
// unchanged, so hostile data reaches the page as the model would send it.
import { readQuestion, wordsIn } from './model-words.mjs';

const DATA_MARK = '\n\nData:\n';
const list = (v) => (Array.isArray(v) ? v : []);
const record = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});

// -> the site context object, or null when the message carries none that parses.
export function readSiteData(systemText) {
  const text = String(systemText ?? '');
  const at = text.indexOf(DATA_MARK);
  if (at < 0) return null;
  try {
    const data = JSON.parse(text.slice(at + DATA_MARK.length));
    return data && typeof data === 'object' && !Array.isArray(data) ? data : null;
  } catch {
    return null;
  }
}

const chartBlock = (spec) => '```chart\n' + JSON.stringify(spec) + '\n```';

const TOPICS = {
  chart(data, w, question) {
    return /browser|navigat|navegador|ブラウザ/i.test(question) ? TOPICS.browsersChart(data, w) : TOPICS.dailyChart(data, w);
  },
  dailyChart(data, w) {
    const daily = list(record(data.overview).daily);
    if (!daily.length) return w.noDaily;
    const views = daily.map((d) => Number(d.views) || 0);
    const best = daily[views.indexOf(Math.max(...views))];
    return [
      w.daily(w.num(daily.length), w.num(views.reduce((a, b) => a + b, 0))),
      chartBlock({ type: 'line', labels: daily.map((d) => w.shortDay(d.day)), datasets: [{ label: w.pageviews, data: views }] }),
      w.busiest(w.day(best.day), w.num(best.views)),
    ].join('\n');
  },
  browsersChart(data, w) {
    const rows = list(record(data.audience).browser_labels);
    if (!rows.length) return w.noBrowsers;
    return [w.browsersChart, chartBlock({ type: 'doughnut', labels: rows.map((r) => r.label), datasets: [{ label: w.visitors, data: rows.map((r) => r.count) }] })].join('\n');
  },
  pages(data, w) {
    const rows = list(data.pages);
    if (!rows.length) return w.noPages;
    return [w.topPages, ...rows.map((r, i) => `${i + 1}. **${r.page}** — ${w.views(w.num(r.views))}`)].join('\n');
  },
  browsers(data, w) {
    const rows = list(record(data.audience).browser_labels);
    if (!rows.length) return w.noBrowsers;
    return [w.browsers, ...rows.map((r) => `- **${r.label}** — ${w.num(r.count)}`)].join('\n');
  },
  referrers(data, w) {
    const rows = list(data.referrers);
    if (!rows.length) return w.noReferrers;
    return [w.referrers, ...rows.map((r) => `- **${r.domain}** — ${w.referrer(w.num(r.sessions), w.num(r.pageviews))}`)].join('\n');
  },
  bounce(data, w) {
    const o = record(data.overview);
    if (o.bounce_rate === undefined) return w.noBounce;
    return w.bounce(w.pct(o.bounce_rate), w.num(o.sessions));
  },
  overview(data, w) {
    const o = record(data.overview);
    if (o.pageviews === undefined) return w.noOverview;
    const lines = [w.overview(w.num(o.pageviews), w.num(o.sessions), w.pct(o.bounce_rate), w.num(o.avg_time))];
    const pages = list(data.pages).slice(0, 3);
    if (pages.length) lines.push(w.topPagesShort, ...pages.map((r) => `- **${r.page}** — ${w.views(w.num(r.views))}`));
    return lines.join('\n');
  },
};

// messages: the request's list. The question picks the topic and the language by its words.
export function composeAnswer(messages) {
  const all = list(messages);
  const system = all.find((m) => m && m.role === 'system');
  const user = [...all].reverse().find((m) => m && m.role === 'user');
  const question = String((user && user.content) || '');
  const { topic, lang } = readQuestion(question, system && system.content);
  const w = wordsIn(lang);
  const data = readSiteData(system && system.content);
  if (!data) return w.noData;
  return TOPICS[topic](data, w, question);
}
