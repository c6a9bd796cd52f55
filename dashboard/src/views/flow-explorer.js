// The path explorer's DOM: funnel summary and columns, driven by the pure model in flow-model.js.
import {
  EXIT, createExplorer, buildStepTotals, buildFunnel, colHeader, itemPercent, isClickable, selectItem,
} from './flow-model.js';

const grouped = (n) => Number(n).toLocaleString();

function funnelEl(totals) {
  const steps = buildFunnel(totals);
  if (!steps.length) return null;
  const funnel = document.createElement('div');
  funnel.className = 'vlt-funnel';
  for (const s of steps) {
    const step = document.createElement('div');
    step.className = 'vlt-funnel-step';
    step.innerHTML = `<div class="vlt-funnel-step-bg" style="height:${s.height}%"></div>`
      + `<div class="vlt-funnel-step-label">${s.label}</div>`
      + `<div class="vlt-funnel-step-count">${grouped(s.total)}</div>`
      + `<div class="vlt-funnel-step-pct${s.drop ? ' is-drop' : ''}">${s.pctText}</div>`;
    funnel.appendChild(step);
  }
  return funnel;
}

function itemEl(model, colIdx, item, colTotal, onPick) {
  const exit = item.page === EXIT;
  const clickable = isClickable(model, colIdx, item.page);
  const p = itemPercent(item.count, colTotal);
  const el = document.createElement('div');
  el.className = 'vlt-explorer-item'
    + (item.page === model.selected[colIdx] ? ' is-selected' : '')
    + (exit ? ' is-exit' : '') + (clickable ? ' is-clickable' : '');
  const bar = document.createElement('div');
  bar.className = 'vlt-explorer-item-bar';
  bar.style.width = `${p}%`;
  const label = document.createElement('span');
  label.className = 'vlt-explorer-item-label';
  label.textContent = item.page ?? '';
  const meta = document.createElement('span');
  meta.className = 'vlt-explorer-item-meta';
  meta.textContent = `${grouped(item.count)}\u00a0(${p}%)`;
  el.append(bar, label, meta);
  if (clickable) {
    const arrow = document.createElement('span');
    arrow.className = 'vlt-explorer-item-arrow';
    arrow.textContent = '›';
    el.appendChild(arrow);
    el.addEventListener('click', () => onPick(colIdx, item.page));
  }
  return el;
}

// Draws every column from the model; a click updates the model and redraws.
export function initPathExplorer(root, pathData) {
  const model = createExplorer(pathData);
  const steps = pathData?.steps || {};
  root.textContent = '';
  const funnel = funnelEl(buildStepTotals(steps, model.stepNums));
  if (funnel) root.appendChild(funnel);
  const row = document.createElement('div');
  row.className = 'vlt-explorer';
  const lists = model.stepNums.map((_, i) => {
    const col = document.createElement('div');
    col.className = 'vlt-explorer-col';
    col.innerHTML = `<div class="vlt-explorer-col-hdr">${colHeader(i)}</div>`;
    const list = document.createElement('div');
    list.className = 'vlt-explorer-col-list';
    col.appendChild(list);
    row.appendChild(col);
    return list;
  });
  root.appendChild(row);

  const renderCol = (colIdx) => {
    const list = lists[colIdx];
    list.textContent = '';
    const column = model.columns[colIdx];
    if (!column) return;
    const frag = document.createDocumentFragment();
    for (const item of column.items) frag.appendChild(itemEl(model, colIdx, item, column.total, onPick));
    list.appendChild(frag);
  };
  function onPick(colIdx, page) {
    if (!selectItem(model, colIdx, page)) return;
    for (let c = colIdx; c < lists.length; c++) renderCol(c);
  }
  lists.forEach((_, c) => renderCol(c));
  return model;
}
