// Pure model of the user-flow path explorer: steps, transitions, funnel and cascading selection.
import { fmtPct, pctText } from '../../i18n/formats.js';
import { t } from '../../i18n/i18n.js';

export const EXIT = '(exit)';

// Step keys ordered by their number; the keys themselves are kept for the lookup ("01" stays "01").
function sortedStepKeys(steps) {
  return Object.keys(steps || {}).sort((a, b) => Number(a) - Number(b));
}

export function buildStepNums(steps) {
  return sortedStepKeys(steps).map(Number);
}

// step number -> from page -> [{to, count}] by count descending; Array sort is stable, so ties keep their order.
export function buildLinkMap(links) {
  const map = new Map();
  for (const link of links || []) {
    const step = Number(link?.step);
    if (!map.has(step)) map.set(step, new Map());
    const byFrom = map.get(step);
    if (!byFrom.has(link.from)) byFrom.set(link.from, []);
    byFrom.get(link.from).push({ to: link.to, count: Number(link.count) || 0 });
  }
  for (const byFrom of map.values()) for (const list of byFrom.values()) list.sort((a, b) => b.count - a.count);
  return map;
}

export function transitionsFrom(linkMap, step, page) {
  return linkMap.get(step)?.get(page) || [];
}

function nodesOf(steps, num) {
  const key = sortedStepKeys(steps).find((k) => Number(k) === num);
  const nodes = key === undefined ? null : steps[key];
  return Array.isArray(nodes) ? nodes : [];
}

export function buildStepTotals(steps, stepNums) {
  return stepNums.map((num) => nodesOf(steps, num).reduce((s, n) => s + (Number(n?.sessions) || 0), 0));
}

export function buildFlowKpis(data) {
  const steps = data?.steps || {};
  const stepNums = buildStepNums(steps);
  const total = Number(data?.total_sessions) || 0;
  const exits = (data?.links || []).filter((l) => l?.to === EXIT).reduce((s, l) => s + (Number(l.count) || 0), 0);
  const first = stepNums.length ? nodesOf(steps, stepNums[0]) : [];
  return {
    total,
    entryPages: first.filter((n) => n?.page !== EXIT).length,
    stepCount: stepNums.length,
    exitRate: total === 0 ? '—' : fmtPct(exits / total * 100),
  };
}

// Funnel steps against the entry step (base 1 when the entry is empty); bars are not capped.
export function buildFunnel(totals) {
  if (totals.length < 2) return [];
  const base = totals[0] || 1;
  return totals.map((total, idx) => {
    const p = Math.round(total / base * 100);
    const d = idx === 0 ? 100 : p;
    return {
      height: p,
      label: idx === 0 ? t('flow.entry') : t('flow.step', { n: idx + 1 }),
      total,
      pctText: idx === 0 ? pctText(100) : t('flow.ofEntry', { pct: pctText(d) }),
      drop: d < 50,
    };
  });
}

export function colHeader(idx) {
  return idx === 0 ? t('flow.entryPage') : t('flow.step', { n: idx + 1 });
}

export function itemPercent(count, colTotal) {
  return colTotal > 0 ? Math.round(count / colTotal * 100) : 0;
}

export function firstNonExit(items) {
  const item = items.find((it) => it.page !== EXIT);
  return item ? item.page : null;
}

export function firstColumn(steps, stepNums) {
  const items = nodesOf(steps, stepNums[0]).map((n) => ({ page: n.page, count: Number(n.sessions) || 0 }));
  return { items, total: items.reduce((s, it) => s + it.count, 0) };
}

// Explorer state: columns[i] = {items, total} or null (empty), selected[i] = page or null.
export function createExplorer(data) {
  const steps = data?.steps || {};
  const stepNums = buildStepNums(steps);
  const model = {
    stepNums,
    linkMap: buildLinkMap(data?.links),
    columns: stepNums.map(() => null),
    selected: stepNums.map(() => null),
  };
  if (!stepNums.length) return model;
  const first = firstColumn(steps, stepNums);
  model.columns[0] = first;
  model.selected[0] = firstNonExit(first.items);
  cascade(model, 0);
  return model;
}

function clearAfter(model, c) {
  for (let i = c + 1; i < model.columns.length; i++) {
    model.columns[i] = null;
    model.selected[i] = null;
  }
}

// Fill the columns right of fromCol along the most frequent non-exit transition.
export function cascade(model, fromCol) {
  for (let c = fromCol; c < model.columns.length - 1; c++) {
    const page = model.selected[c];
    const list = page === null ? [] : transitionsFrom(model.linkMap, model.stepNums[c], page);
    if (!list.length) {
      clearAfter(model, c);
      return;
    }
    const items = list.map((t) => ({ page: t.to, count: t.count }));
    model.columns[c + 1] = { items, total: items.reduce((s, it) => s + it.count, 0) };
    model.selected[c + 1] = firstNonExit(items);
  }
}

export function isClickable(model, colIdx, page) {
  return page !== EXIT && colIdx < model.columns.length - 1;
}

// A click on a clickable item selects it and re-cascades; others change nothing.
export function selectItem(model, colIdx, page) {
  if (!isClickable(model, colIdx, page)) return false;
  model.selected[colIdx] = page;
  cascade(model, colIdx);
  return true;
}

export function readMinSessions(text) {
  const n = parseInt(text, 10);
  return Number.isNaN(n) || n < 1 ? 1 : n;
}

export function readSteps(text) {
  const n = parseInt(text, 10);
  return Number.isNaN(n) ? 4 : n;
}

export function buildFlowParams(period, filters) {
  const params = { period, steps: filters.steps, min_sessions: filters.min_sessions };
  if (filters.entry_source) params.entry_source = filters.entry_source;
  if (filters.focus_page) params.focus_page = filters.focus_page;
  return params;
}
