// "Save report": the active site's report for the chosen period, built into #vlt-report and then
// printed (browser) or saved as a PDF (desktop program).
import { state, activeSite } from '../../store/state.js';
import { readAnswer } from '../../api/cached-reads.js';
import { readCompareChoice } from '../../store/compare-setting.js';
import { toKpiItems, toDailySeries } from './overview-model.js';
import {
  buildCompareRange, buildDeltas, alignPrevious, hasNoData, isComparing, describeCoverage, PREVIOUS_LINE_STYLE, COMPARE_TEXTS,
} from './compare-model.js';
import { previousParams } from './previous-period.js';
import { periodNotes } from './overview-notes.js';
import { buildMarks, rangeOfDaily } from '../../notes/notes-model.js';
import { buildReport, reportFileName, TOP_LIST } from '../../report/report-model.js';
import { buildReportMarkup } from '../../report/report-markup.js';
import { drawReportChart } from '../../report/report-chart.js';
import { outputReport } from '../../report/report-output.js';
import { t } from '../../i18n/i18n.js';
import { formatDay } from '../../i18n/formats.js';

export const REPORT_ID = 'vlt-report';
export const REPORT_TEXTS = {
  get building() { return t('report.building'); },
  saved: (path) => t('report.saved', { path }),
  failed: (reason) => t('report.failed', { reason }),
};

// A table that cannot be read says so in the report; the rest is still made.
const optional = (reading) => reading.then(({ data }) => data, () => null);

async function readReportAnswers(site, period, choice) {
  const { data } = await readAnswer(site, 'overview', { period });
  const series = toDailySeries(data); // throws without a daily series: no report without its chart
  const range = buildCompareRange(data.daily, choice);
  const previousRead = range
    ? optional(readAnswer(site, 'overview', previousParams(range), { ownDates: true }))
    : Promise.resolve(null);
  const [previous, pages, referrers, campaigns, audience] = await Promise.all([
    previousRead,
    optional(readAnswer(site, 'pages', { period, limit: TOP_LIST })),
    optional(readAnswer(site, 'referrers', { period, limit: TOP_LIST })),
    optional(readAnswer(site, 'campaigns', { period, limit: TOP_LIST })),
    optional(readAnswer(site, 'audience', { period })),
  ]);
  return { data, series, range, previous, answers: { pages, referrers, campaigns, audience } };
}

// "Same period last year (Nov 26, 2025 to Dec 2, 2025)"; the days only when they are known.
function describeCompared(texts, range) {
  return range ? t('report.range', { name: texts.line, from: formatDay(range.dateFrom), to: formatDay(range.dateTo) }) : texts.line;
}

const reportSite = () => activeSite() || { label: '', siteUrl: '' };

// The report compares as the Overview does: with the choice in the top bar, or not at all.
export async function buildOverviewReport(now = new Date(), choice = readCompareChoice()) {
  const site = reportSite();
  const period = state.period;
  const { data, series, range, previous, answers } = await readReportAnswers(site, period, choice);
  const texts = isComparing(choice) ? COMPARE_TEXTS[choice] : null;
  const deltas = texts ? buildDeltas(data, previous, choice) : [];
  const figures = toKpiItems(data).map((item, i) => ({ ...item, delta: texts ? deltas[i] : null }));
  const datasets = [{ label: t('figures.pageviews'), data: series.values }];
  if (texts && previous && Array.isArray(previous.daily) && !hasNoData(previous, choice)) {
    datasets.push({ label: texts.line, data: alignPrevious(data.daily, previous.daily, range.days), style: PREVIOUS_LINE_STYLE });
  }
  const notes = periodNotes(state.activeId, series.labels);
  return buildReport({
    site, period, range: rangeOfDaily(data.daily), madeAt: now, figures, answers, notes,
    chart: { labels: series.labels, datasets, marks: buildMarks(notes, series.labels) },
    comparison: texts ? {
      note: texts.report, chartAlt: texts.reportChart, period: describeCompared(texts, range),
      coverage: describeCoverage(previous, range, choice),
    } : null,
  });
}

// The shell rejects with its reason alone ("No space left on device."); an older shell put its own
// English "Failed to save the report:" before it, which the page's sentence in its language replaces.
export function failureReason(err) {
  const reason = err && err.message ? err.message : String(err);
  return reason.replace(/^Failed to save the report:\s*/, '');
}

// The report's element: outside the app's own markup, so print shows it alone.
function reportElement() {
  let el = document.getElementById(REPORT_ID);
  if (!el) {
    el = document.createElement('article');
    el.id = REPORT_ID;
    el.className = 'vlt-report';
    el.setAttribute('aria-label', t('report.report'));
    document.body.appendChild(el);
  }
  return el;
}

export async function saveOverviewReport(button, status) {
  const say = (text) => { if (status) status.textContent = text; };
  const site = reportSite();
  const period = state.period;
  button.disabled = true;
  say(REPORT_TEXTS.building);
  try {
    const report = await buildOverviewReport();
    reportElement().innerHTML = buildReportMarkup(report, drawReportChart(report.chart));
    const out = await outputReport(reportFileName(site, period));
    say(out.saved ? REPORT_TEXTS.saved(out.saved) : '');
  } catch (err) {
    say(REPORT_TEXTS.failed(failureReason(err)));
  } finally {
    button.disabled = false;
  }
}
