// The report as printable markup. Pure: every text from the site or the user goes through esc.
import { esc } from '../ui/format.js';
import { t, tHtml, texts } from '../i18n/i18n.js';
import { formatDay } from '../i18n/formats.js';

const cell = (v) => esc(v === undefined || v === null ? '' : String(v));

export const REPORT_MARKUP_TEXTS = texts({
  chartAlone: 'report.chartAlone',
  comparedWith: 'report.comparedWith',
});

// A change says what it is measured against; "no data for last year" says it itself.
function deltaMarkup(delta, comparison) {
  if (!comparison) return '';
  const note = delta && delta.tone === 'empty' ? '' : `<span class="vlt-report-delta-note"> ${cell(comparison.note)}</span>`;
  return `<div class="vlt-report-delta" data-tone="${cell(delta && delta.tone)}">${cell(delta ? delta.text : '—')}${note}</div>`;
}

function figuresMarkup(figures, comparison) {
  const cards = figures.map((f) => '<div class="vlt-report-figure">'
    + `<div class="vlt-report-figure-value">${cell(f.value)}</div>`
    + `<div class="vlt-report-figure-label">${cell(f.label)}</div>`
    + `${deltaMarkup(f.delta, comparison)}</div>`);
  return `<div class="vlt-report-figures">${cards.join('')}</div>`;
}

function tableMarkup(table) {
  let body;
  if (table.rows === null) body = `<tr><td colspan="3">${tHtml('error.couldNotLoad')}</td></tr>`;
  else if (!table.rows.length) body = `<tr><td colspan="3">${tHtml('woo.noData')}</td></tr>`;
  else body = table.rows.map((r, i) => `<tr><td>${i + 1}</td><td class="vlt-report-name">${cell(r[0])}</td><td>${cell(r[1])}</td></tr>`).join('');
  return `<section class="vlt-report-table"><h2>${cell(table.title)}</h2><table><thead><tr><th>#</th>`
    + `<th>${cell(table.head[0])}</th><th>${cell(table.head[1])}</th></tr></thead><tbody>${body}</tbody></table></section>`;
}

function notesMarkup(notes) {
  if (!notes.length) return `<p class="vlt-report-empty">${tHtml('notes.empty')}</p>`;
  return `<ul class="vlt-report-notes">${notes.map((n) =>
    `<li><time datetime="${cell(n.date)}">${cell(formatDay(n.date))}</time> ${cell(n.text)}</li>`).join('')}</ul>`;
}

// chartImage: a data URL of the drawn chart, or '' when it could not be drawn.
export function buildReportMarkup(report, chartImage) {
  const comparison = report.comparison;
  const alt = comparison ? comparison.chartAlt : REPORT_MARKUP_TEXTS.chartAlone;
  const chart = chartImage
    ? `<img class="vlt-report-chart" src="${esc(chartImage)}" alt="${cell(alt)}">`
    : `<p class="vlt-report-empty">${tHtml('report.noChart')}</p>`;
  return '<header class="vlt-report-head">'
    + `<h1>${cell(report.label) || tHtml('report.report')}</h1>`
    + `<p class="vlt-report-address">${cell(report.address)}</p>`
    + `<dl class="vlt-report-meta"><dt>${tHtml('topbar.period')}</dt><dd>${cell(report.period)}</dd>`
    + `<dt>${tHtml('report.made')}</dt><dd>${cell(report.madeAt)}</dd>`
    + (comparison && comparison.period ? `<dt>${REPORT_MARKUP_TEXTS.comparedWith}</dt><dd>${cell(comparison.period)}</dd>` : '')
    + '</dl></header>'
    + figuresMarkup(report.figures, comparison)
    + (comparison && comparison.coverage ? `<p class="vlt-report-empty vlt-report-coverage">${cell(comparison.coverage)}</p>` : '')
    + `<section class="vlt-report-daily"><h2>${tHtml('overview.daily')}</h2>${chart}</section>`
    + `<div class="vlt-report-tables">${report.tables.map(tableMarkup).join('')}</div>`
    + `<section class="vlt-report-notes-section"><h2>${tHtml('notes.title')}</h2>${notesMarkup(report.notes)}</section>`;
}
