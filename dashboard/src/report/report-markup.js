// The report as printable markup. Pure: every text from the site or the user goes through esc.
import { esc } from '../ui/format.js';

const cell = (v) => esc(v === undefined || v === null ? '' : String(v));

function figuresMarkup(figures) {
  const cards = figures.map((f) => '<div class="vlt-report-figure">'
    + `<div class="vlt-report-figure-value">${cell(f.value)}</div>`
    + `<div class="vlt-report-figure-label">${cell(f.label)}</div>`
    + `<div class="vlt-report-delta" data-tone="${cell(f.delta && f.delta.tone)}">${cell(f.delta ? f.delta.text : '—')}`
    + '<span class="vlt-report-delta-note"> vs previous period</span></div></div>');
  return `<div class="vlt-report-figures">${cards.join('')}</div>`;
}

function tableMarkup(t) {
  let body;
  if (t.rows === null) body = '<tr><td colspan="3">Could not load.</td></tr>';
  else if (!t.rows.length) body = '<tr><td colspan="3">No data.</td></tr>';
  else body = t.rows.map((r, i) => `<tr><td>${i + 1}</td><td class="vlt-report-name">${cell(r[0])}</td><td>${cell(r[1])}</td></tr>`).join('');
  return `<section class="vlt-report-table"><h2>${cell(t.title)}</h2><table><thead><tr><th>#</th>`
    + `<th>${cell(t.head[0])}</th><th>${cell(t.head[1])}</th></tr></thead><tbody>${body}</tbody></table></section>`;
}

function notesMarkup(notes) {
  if (!notes.length) return '<p class="vlt-report-empty">No notes for this period.</p>';
  return `<ul class="vlt-report-notes">${notes.map((n) =>
    `<li><time datetime="${cell(n.date)}">${cell(n.date)}</time> ${cell(n.text)}</li>`).join('')}</ul>`;
}

// chartImage: a data URL of the drawn chart, or '' when it could not be drawn.
export function buildReportMarkup(report, chartImage) {
  const chart = chartImage
    ? `<img class="vlt-report-chart" src="${esc(chartImage)}" alt="Daily pageviews with the previous period and the notes">`
    : '<p class="vlt-report-empty">The chart could not be drawn.</p>';
  return '<header class="vlt-report-head">'
    + `<h1>${cell(report.label) || 'Report'}</h1>`
    + `<p class="vlt-report-address">${cell(report.address)}</p>`
    + `<dl class="vlt-report-meta"><dt>Period</dt><dd>${cell(report.period)}</dd>`
    + `<dt>Made</dt><dd>${cell(report.madeAt)}</dd></dl></header>`
    + figuresMarkup(report.figures)
    + `<section class="vlt-report-daily"><h2>Daily pageviews</h2>${chart}</section>`
    + `<div class="vlt-report-tables">${report.tables.map(tableMarkup).join('')}</div>`
    + `<section class="vlt-report-notes-section"><h2>Notes</h2>${notesMarkup(report.notes)}</section>`;
}
