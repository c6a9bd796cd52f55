// The path explorer's DOM: funnel summary and columns, driven by the pure model in flow-model.js.
import {
  EXIT, createExplorer, buildStepTotals, buildFunnel, colHeader, itemPercent, isClickable, selectItem,
} from './flow-model.js';
import { esc } from '../../ui/format.js';
import { fmtNumber, pctText } from '../../i18n/formats.js';
import { t, tHtml } from '../../i18n/i18n.js';

const grouped = (n) => fmtNumber(Number(n));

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

// Item markup; the page text is escaped, so it shows as text.
function itemHtml(model, colIdx, item, colTotal, idx) {
  const exit = item.page === EXIT;
  const clickable = isClickable(model, colIdx, item.page);
  const p = itemPercent(item.count, colTotal);
  const cls = 'vlt-explorer-item'
    + (item.page === model.selected[colIdx] ? ' is-selected' : '')
    + (exit ? ' is-exit' : '') + (clickable ? ' is-clickable' : '');
  // A page that leads on is a button, so the keyboard can follow the path too.
  const tag = clickable ? 'button' : 'div';
  const role = clickable ? ` type="button" aria-pressed="${item.page === model.selected[colIdx]}"` : '';
  return `<${tag} class="${cls}" data-idx="${idx}"${role}><span class="vlt-explorer-item-bar" style="width:${p}%"></span>`
    + `<span class="vlt-explorer-item-label">${exit ? tHtml('flow.exit') : esc(String(item.page ?? ''))}</span>`
    + `<span class="vlt-explorer-item-meta">${grouped(item.count)}\u00a0(${pctText(p)})</span>`
    + (clickable ? '<span class="vlt-explorer-item-arrow" aria-hidden="true">›</span>' : '')
    + `</${tag}>`;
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
    const column = model.columns[colIdx];
    lists[colIdx].innerHTML = column
      ? column.items.map((item, i) => itemHtml(model, colIdx, item, column.total, i)).join('')
      : '';
  };
  // Same column: only the highlight moves; the columns to the right follow the new selection.
  const moveHighlight = (colIdx) => {
    const column = model.columns[colIdx];
    for (const el of lists[colIdx].children) {
      const on = column.items[Number(el.dataset.idx)].page === model.selected[colIdx];
      el.classList.toggle('is-selected', on);
      if (el.tagName === 'BUTTON') el.setAttribute('aria-pressed', String(on));
    }
  };
  lists.forEach((list, colIdx) => {
    list.addEventListener('click', (ev) => {
      const el = ev.target.closest('.vlt-explorer-item.is-clickable');
      const column = model.columns[colIdx];
      if (!el || !column || !list.contains(el)) return;
      if (!selectItem(model, colIdx, column.items[Number(el.dataset.idx)].page)) return;
      moveHighlight(colIdx);
      for (let c = colIdx + 1; c < lists.length; c++) renderCol(c);
    });
  });
  lists.forEach((_, c) => renderCol(c));
  return model;
}
