// Every registered chart speaks: its canvas is named, its figures sit in a table right after it
// (read by screen readers, shown on screen with the chart's "Table" toggle).
import { buildChartTable } from './chart-table-model.js';
import { nameTexts } from './page-texts.js';

// Canvas ids the user switched to their table; a redraw (auto-refresh, new period) keeps the choice.
const shownAsTable = new Set();

// The chart's title: one the view gave (data-chart-title), else its card's heading.
function titleOf(canvas) {
  if (canvas.dataset.chartTitle) return canvas.dataset.chartTitle;
  const heading = canvas.closest('.vlt-chart-card')?.querySelector('h3');
  return heading ? heading.textContent.trim() : '';
}

function tableEl(model) {
  const table = document.createElement('table');
  table.className = 'vlt-chart-figures';
  const caption = document.createElement('caption');
  caption.textContent = model.caption;
  const head = document.createElement('thead');
  const headRow = document.createElement('tr');
  for (const text of model.head) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = text;
    headRow.append(th);
  }
  head.append(headRow);
  table.append(caption, head);
  // Rows go straight into the table (no tbody), so a view's own "tbody tr" never counts them.
  for (const cells of model.rows) {
    const tr = document.createElement('tr');
    cells.forEach((text, i) => {
      const cell = document.createElement(i ? 'td' : 'th');
      if (!i) cell.scope = 'row';
      cell.textContent = text;
      tr.append(cell);
    });
    table.append(tr);
  }
  return table;
}

function show(canvas, box, toggle, asTable) {
  canvas.hidden = asTable;
  box.classList.toggle('vlt-sr-only', !asTable);
  box.classList.toggle('is-shown', asTable);
  if (asTable) box.tabIndex = 0; // it may scroll
  else box.removeAttribute('tabindex');
  toggle.setAttribute('aria-pressed', String(asTable));
}

function toggleFor(canvas, box) {
  const id = `${canvas.id}-table-toggle`;
  let toggle = document.getElementById(id);
  if (toggle) return toggle;
  toggle = document.createElement('button');
  toggle.type = 'button';
  toggle.id = id;
  toggle.className = 'vlt-chart-toggle';
  nameTexts(toggle, { i18n: 'chart.table' });
  toggle.setAttribute('aria-controls', box.id);
  toggle.addEventListener('click', () => {
    const asTable = toggle.getAttribute('aria-pressed') !== 'true';
    if (asTable) shownAsTable.add(canvas.id);
    else shownAsTable.delete(canvas.id);
    show(canvas, box, toggle, asTable);
    // A chart made while its canvas was hidden has no size yet.
    if (!asTable) globalThis.Chart?.getChart?.(canvas)?.resize();
  });
  canvas.before(toggle);
  return toggle;
}

// Called for every chart made or given new figures; the table and toggle are made once per canvas
// and refilled after, so focus on the toggle survives a redraw.
export function describeChart(chart) {
  const canvas = chart && chart.canvas;
  if (!canvas || !canvas.id || !canvas.parentElement) return;
  const model = buildChartTable(chart.config.type, chart.data, titleOf(canvas));
  const boxId = `${canvas.id}-table`;
  let box = document.getElementById(boxId);
  if (!box) {
    box = document.createElement('div');
    box.id = boxId;
    box.className = 'vlt-chart-table vlt-sr-only';
    canvas.after(box);
  }
  box.replaceChildren(tableEl(model));
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', model.name);
  canvas.setAttribute('aria-describedby', boxId);
  canvas.parentElement.classList.add('vlt-chart-host');
  show(canvas, box, toggleFor(canvas, box), shownAsTable.has(canvas.id));
}

// The table and toggle of a chart taken down for good.
export function forgetChartTable(id) {
  document.getElementById(`${id}-table`)?.remove();
  document.getElementById(`${id}-table-toggle`)?.remove();
}
