// Deterministic answers of the stand-in model, read off the "Data:" JSON of the system message.
// Site strings are passed through unchanged, so hostile data reaches the page as the model would send it.

const DATA_MARK = '\n\nData:\n';
const num = (n) => (Number.isFinite(Number(n)) ? Number(n).toLocaleString('en-US') : String(n));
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

function dailyChart(data) {
  const daily = list(record(data.overview).daily);
  if (!daily.length) return 'The site sent no daily figures for this period, so there is nothing to chart.';
  const views = daily.map((d) => Number(d.views) || 0);
  const best = daily[views.indexOf(Math.max(...views))];
  return [
    `Here are your **daily pageviews** for this period (${daily.length} days, ${num(views.reduce((a, b) => a + b, 0))} in total):`,
    chartBlock({ type: 'line', labels: daily.map((d) => String(d.day)), datasets: [{ label: 'Pageviews', data: views }] }),
    `Busiest day: **${best.day}** with **${num(best.views)}** pageviews.`,
  ].join('\n');
}

function browsersChart(data) {
  const rows = list(record(data.audience).browser_labels);
  if (!rows.length) return 'The site sent no browser figures for this period.';
  return ['Your visitors by browser:', chartBlock({ type: 'doughnut', labels: rows.map((r) => r.label), datasets: [{ label: 'Visitors', data: rows.map((r) => r.count) }] })].join('\n');
}

function topPages(data) {
  const rows = list(data.pages);
  if (!rows.length) return 'The site sent no page figures for this period.';
  return ['Your top pages this period:', ...rows.map((r, i) => `${i + 1}. **${r.page}** — ${num(r.views)} views`)].join('\n');
}

function browsers(data) {
  const rows = list(record(data.audience).browser_labels);
  if (!rows.length) return 'The site sent no browser figures for this period.';
  return ['Your visitors use these browsers:', ...rows.map((r) => `- **${r.label}** — ${num(r.count)}`)].join('\n');
}

function referrers(data) {
  const rows = list(data.referrers);
  if (!rows.length) return 'The site sent no referrer figures for this period.';
  return ['Your traffic comes from:', ...rows.map((r) => `- **${r.domain}** — ${num(r.sessions)} sessions, ${num(r.pageviews)} pageviews`)].join('\n');
}

function bounce(data) {
  const o = record(data.overview);
  if (o.bounce_rate === undefined) return 'The site sent no bounce rate for this period.';
  return `Your bounce rate is **${o.bounce_rate}%** over **${num(o.sessions)}** sessions. `
    + 'I only have the figure for the whole period, so I cannot show a *trend*.';
}

function overview(data) {
  const o = record(data.overview);
  if (o.pageviews === undefined) return 'The site sent no overview for this period.';
  const lines = [`**${num(o.pageviews)}** pageviews from **${num(o.sessions)}** sessions; bounce rate *${o.bounce_rate}%*, average time \`${o.avg_time}s\`.`];
  const pages = list(data.pages).slice(0, 3);
  if (pages.length) lines.push('Top pages:', ...pages.map((r) => `- **${r.page}** — ${num(r.views)} views`));
  return lines.join('\n');
}

// messages: the request's list. The question picks the topic by its words.
export function composeAnswer(messages) {
  const all = list(messages);
  const system = all.find((m) => m && m.role === 'system');
  const user = [...all].reverse().find((m) => m && m.role === 'user');
  const data = readSiteData(system && system.content);
  if (!data) return 'I could not find any site data in this request, so I cannot answer about your figures.';
  const q = String((user && user.content) || '').toLowerCase();
  if (q.includes('chart')) return q.includes('browser') ? browsersChart(data) : dailyChart(data);
  if (q.includes('page')) return topPages(data);
  if (q.includes('browser')) return browsers(data);
  if (q.includes('referr') || q.includes('coming from')) return referrers(data);
  if (q.includes('bounce')) return bounce(data);
  return overview(data);
}
