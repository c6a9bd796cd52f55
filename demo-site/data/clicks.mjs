// clicks and heatmap: both count the same click events, so a page's heat weights add up to its click rows.
import { sortCounts } from './tally.mjs';

function clicksOn(sessions, page) {
  const out = [];
  for (const s of sessions) for (const [p, i] of s.clicks) if (!page || p === page) out.push([p, i]);
  return out;
}

export function clicks({ sessions, query, model }) {
  const page = query.get('page') || '';
  const rows = new Map();
  for (const [p, i] of clicksOn(sessions, page)) {
    const el = model.elements[p][i];
    const key = [el.href, el.value, el.tag, el.text].join('\u0000');
    const row = rows.get(key) || { href_protocol: el.href, href_value: el.value, element_tag: el.tag, element_text: el.text, count: 0 };
    row.count += 1;
    rows.set(key, row);
  }
  const list = [...rows.values()].sort((a, b) => b.count - a.count || a.element_text.localeCompare(b.element_text));
  return { clicks: list };
}

export function heatmap({ sessions, query, model }) {
  const page = query.get('page') || '/';
  const spots = new Map();
  for (const [p, i] of clicksOn(sessions, page)) {
    const el = model.elements[p][i];
    const key = el.spot.join(',');
    const spot = spots.get(key) || { x: el.spot[0], y: el.spot[1], weight: 0, counts: new Map() };
    spot.weight += 1;
    spot.counts.set(i, (spot.counts.get(i) || 0) + 1);
    spots.set(key, spot);
  }
  return [...spots.values()]
    .sort((a, b) => b.weight - a.weight || a.y - b.y)
    .map((s) => ({
      x: s.x,
      y: s.y,
      weight: s.weight,
      elements: sortCounts([...s.counts]).map(([i, count]) => ({ text: model.elements[page][i].text, tag: model.elements[page][i].tag, count })),
    }));
}
