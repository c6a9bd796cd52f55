// The markup of the All Sites view: the sort control, the table of sites and the totals line.
// Every text from a site or the user goes through esc.
import { esc } from '../../ui/format.js';
import { SORTS } from './portfolio-model.js';
import { buildSparkPath, describeSpark, SPARK_WIDTH, SPARK_HEIGHT } from './spark-model.js';
import { tHtml } from '../../i18n/i18n.js';

const HEADS = ['portfolio.headPageviews', 'figures.sessions', 'figures.avgTimeKpi', 'portfolio.headBounceRate'];

// The arrow is for the eye; the words are what a screen reader says instead.
function deltaHtml(delta) {
  if (!delta) return '';
  return `<span class="vlt-portfolio-delta" data-tone="${esc(delta.tone)}">` +
    `<span aria-hidden="true">${esc(delta.text)}</span><span class="vlt-sr-only">${esc(delta.words)}</span></span>`;
}

function sparkHtml(values) {
  const path = buildSparkPath(values);
  return `<svg class="vlt-portfolio-spark" role="img" aria-label="${esc(describeSpark(values))}" ` +
    `viewBox="0 0 ${SPARK_WIDTH} ${SPARK_HEIGHT}" width="${SPARK_WIDTH}" height="${SPARK_HEIGHT}" preserveAspectRatio="none">` +
    (path ? `<path d="${path}"/>` : '') + '</svg>';
}

// The cells of one site's row, each a whole cell's markup: a redraw replaces only the cells whose
// markup changed, so a row's place, its focus and the table's layout mostly stay.
export function rowCells(row) {
  return [
    `<th scope="row"><button type="button" class="vlt-portfolio-open" title="${tHtml('portfolio.open', { site: esc(row.label) })}">` +
      `${esc(row.label)}</button><span class="vlt-portfolio-host">${esc(row.host)}</span></th>`,
    ...row.figures.map((value, i) =>
      `<td><span class="vlt-portfolio-figure">${esc(value)}</span>${deltaHtml(row.deltas && row.deltas[i])}</td>`),
    `<td>${sparkHtml(row.daily)}</td>`,
    `<td><span class="vlt-portfolio-status" data-state="${esc(row.status.state)}">${esc(row.status.text)}</span></td>`,
  ];
}

export function rowHtml(row) {
  return `<tr class="vlt-portfolio-site" data-site-id="${esc(row.id)}">${rowCells(row).join('')}</tr>`;
}

export function totalsCellsHtml(totals) {
  const d = totals.deltas || [];
  return `<th scope="row">${esc(totals.text)}</th>` +
    `<td><span class="vlt-portfolio-total-figure">${esc(totals.pageviews)}</span>${deltaHtml(d[0])}</td>` +
    `<td><span class="vlt-portfolio-total-figure">${esc(totals.sessions)}</span>${deltaHtml(d[1])}</td>` +
    `<td colspan="4" class="vlt-portfolio-note">${esc(totals.note)}</td>`;
}

const sortOptions = (sort) => SORTS.map((s) =>
  `<option value="${s.value}"${s.value === sort ? ' selected' : ''}>${tHtml(s.label)}</option>`).join('');

// The column the rows are ordered by, when they are ordered by one: [index, aria-sort].
export const SORT_COLUMNS = { name: [0, 'ascending'], pageviews: [1, 'descending'] };

const sortedBy = (sort, index) => (SORT_COLUMNS[sort] && SORT_COLUMNS[sort][0] === index
  ? ` aria-sort="${SORT_COLUMNS[sort][1]}"` : '');

// compareNote: what the changes are measured against, or '' when there are none.
export function frameHtml({ rows, totals, sort, single, compareNote = '' }) {
  const hint = single
    ? `<p class="vlt-portfolio-hint">${tHtml('portfolio.single')} ` +
      `<button type="button" id="vlt-portfolio-add" class="vlt-btn-ghost">${tHtml('sites.add')}</button></p>`
    : '';
  return `<div class="vlt-filter-bar vlt-portfolio-bar"><label class="vlt-sort-label" for="vlt-portfolio-sort">${tHtml('lists.sortBy')}</label>` +
    `<select id="vlt-portfolio-sort">${sortOptions(sort)}</select>` +
    (compareNote ? `<p class="vlt-portfolio-compare">${esc(compareNote)}</p>` : '') + '</div>' +
    hint +
    '<div class="vlt-table-wrap"><table class="vlt-table vlt-portfolio-table">' +
    '<colgroup><col class="vlt-portfolio-col-site">' + '<col>'.repeat(HEADS.length) +
    '<col class="vlt-portfolio-col-spark"><col class="vlt-portfolio-col-status"></colgroup>' +
    `<caption class="vlt-sr-only">${tHtml('portfolio.caption')}</caption>` +
    `<thead><tr><th scope="col"${sortedBy(sort, 0)}>${tHtml('addSite.site')}</th>` +
    HEADS.map((h, i) => `<th scope="col"${sortedBy(sort, i + 1)}>${tHtml(h)}</th>`).join('') +
    `<th scope="col">${tHtml('portfolio.headDaily')}</th><th scope="col">${tHtml('portfolio.status')}</th></tr></thead>` +
    `<tbody id="vlt-portfolio-rows">${rows.map(rowHtml).join('')}</tbody>` +
    `<tfoot><tr class="vlt-portfolio-total">${totalsCellsHtml(totals)}</tr></tfoot>` +
    '</table></div>';
}
