// user-flow/sources, user-flow and user-flow/journey: page-to-page paths of the sessions.
import { tally, readLimit, sourceName } from './tally.mjs';

export const EXIT = '(exit)';

export function flowSources({ sessions }) {
  return { sources: tally(sessions, (s) => sourceName(s.domain)).map(([name]) => name) };
}

function clampSteps(value) {
  const n = Number.parseInt(value, 10);
  return Number.isFinite(n) ? Math.min(5, Math.max(2, n)) : 4;
}

// With a focus page, each path is read from the first visit of that page on.
export function userFlow({ sessions, query }) {
  const stepCount = clampSteps(query.get('steps'));
  const minSessions = readLimit(query.get('min_sessions'), 1, 1e9);
  const source = query.get('entry_source') || '';
  const focus = query.get('focus_page') || '';
  const paths = [];
  for (const s of sessions) {
    if (source && sourceName(s.domain) !== source) continue;
    const start = focus ? s.path.indexOf(focus) : 0;
    if (start < 0) continue;
    paths.push(s.path.slice(start));
  }
  const steps = {};
  for (let k = 1; k <= stepCount; k++) {
    const nodes = tally(paths.filter((p) => p.length >= k), (p) => p[k - 1])
      .filter(([, n]) => n >= minSessions)
      .map(([page, n]) => ({ page, sessions: n }));
    if (nodes.length) steps[String(k)] = nodes;
  }
  const links = new Map();
  for (const p of paths) {
    for (let k = 1; k < stepCount && k <= p.length; k++) {
      const key = `${k}\u0000${p[k - 1]}\u0000${p[k] ?? EXIT}`;
      links.set(key, (links.get(key) || 0) + 1);
      if (k === p.length) break;
    }
  }
  const list = [...links]
    .filter(([, count]) => count >= minSessions)
    .map(([key, count]) => {
      const [step, from, to] = key.split('\u0000');
      return { step: Number(step), from, to, count };
    })
    // Deliberately not by count: the dashboard orders the transitions itself.
    .sort((a, b) => a.step - b.step || a.from.localeCompare(b.from) || a.to.localeCompare(b.to));
  return { steps, links: list, total_sessions: paths.length };
}

export function journey({ sessions, query }) {
  const pairs = [];
  for (const s of sessions) for (let i = 1; i < s.path.length; i++) pairs.push([s.path[i - 1], s.path[i]]);
  const rows = tally(pairs, ([from, to]) => `${from}\u0000${to}`).map(([key, count]) => {
    const [from_page, to_page] = key.split('\u0000');
    return { from_page, to_page, count };
  });
  return { rows: rows.slice(0, readLimit(query.get('limit'), 100, 500)) };
}
