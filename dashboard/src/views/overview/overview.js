// The Overview: four KPI cards, the daily pageviews line and the top-5 pages and referrers, with
// the compared period (previous, or last year) beside them. Stored answers are drawn at once and replaced when the site answers.
import { state, activeSite } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { peekAnswer, readAnswer } from '../../api/cached-reads.js';
import { readCompareChoice } from '../../store/compare-setting.js';
import { setLoading } from '../../ui/screen.js';
import { showFiguresTime } from '../../ui/figures-time.js';
import { buildPagesRows, buildReferrerRows, failedRow } from './overview-model.js';
import { previousParams, syncPrevious } from './previous-period.js';
import { drawFigures, hasFrame } from './overview-frame.js';
import { takeTicket } from '../latest-load.js';

const TABLES = [
  { bodyId: 'vlt-ov-pages-body', endpoint: 'pages', toRows: buildPagesRows },
  { bodyId: 'vlt-ov-ref-body', endpoint: 'referrers', toRows: buildReferrerRows },
];

function writeRows(bodyId, html) {
  const body = document.getElementById(bodyId);
  if (body) body.innerHTML = html;
}

// One drawing of the view: what it shows so far, redrawn in place as answers come.
function createRun(container) {
  const site = activeSite();
  const run = {
    period: state.period,
    site,
    siteId: state.activeId,
    key: [site ? site.siteUrl : '', state.period, state.dateFrom, state.dateTo].join('\n'),
    compare: readCompareChoice(),
    figures: null, // { data, asOf }
    previous: null, // { range, data }
    // Answers of an earlier drawing in the same container are dropped.
    current: takeTicket(container),
    draw() {
      const prev = run.previous && run.previous.data
        ? { data: run.previous.data, days: run.previous.range.days, choice: run.compare } : null;
      // A frame written afresh shows stored table rows, when there are any, until the site answers.
      if (drawFigures(container, run.key, run.figures.data, prev, run.figures.asOf, run.siteId)) peekTables(run);
    },
  };
  return run;
}

function peekTables(run) {
  for (const t of TABLES) {
    const stored = peekAnswer(run.site, t.endpoint, { period: run.period, limit: 5 });
    if (stored) writeRows(t.bodyId, t.toRows(stored.data));
  }
}

function readTables(run) {
  for (const t of TABLES) {
    readAnswer(run.site, t.endpoint, { period: run.period, limit: 5 }).then(
      ({ data }) => run.current() && writeRows(t.bodyId, t.toRows(data)),
      () => run.current() && writeRows(t.bodyId, failedRow()),
    );
  }
}

// The compared period for the figures now shown: kept while its range holds, else the stored
// copy of the new range (or nothing yet).
function holdPrevious(run) {
  run.previous = syncPrevious(run.previous, run.figures.data, run.compare,
    (params) => peekAnswer(run.site, 'overview', params, { ownDates: true }));
}

function readPrevious(run) {
  if (!run.previous) return;
  const { range } = run.previous;
  readAnswer(run.site, 'overview', previousParams(range), { ownDates: true }).then(({ data }) => {
    if (!run.current()) return;
    run.previous = { range, data };
    run.draw();
  }, () => {
    // A comparison that cannot be had shows "—" and leaves the period's own figures as they are.
    if (!run.current()) return;
    run.previous = { range, data: {} };
    run.draw();
  });
}

// Stored figures of the same request, drawn before the site answers; false when there are none
// or they cannot be drawn.
function drawStored(run) {
  const stored = peekAnswer(run.site, 'overview', { period: run.period });
  if (!stored) return false;
  try {
    run.figures = { data: stored.data, asOf: stored.ts };
    holdPrevious(run);
    run.draw();
  } catch {
    run.figures = null;
    run.previous = null;
    return false;
  }
  setLoading(false);
  return true;
}

// Settles once the figures are drawn or the failure is shown.
export function renderOverview(container) {
  const run = createRun(container);
  // A refresh leaves the figures on screen until the site answers; only a new frame starts from storage.
  if (!hasFrame(container, run.key)) drawStored(run);
  return readAnswer(run.site, 'overview', { period: run.period })
    .then(({ data, fresh, at }) => {
      if (!run.current()) return;
      const asOf = fresh ? undefined : at;
      run.figures = { data, asOf };
      holdPrevious(run);
      run.draw();
      setLoading(false);
      showFiguresTime(asOf);
      readPrevious(run);
      readTables(run);
    })
    .catch((err) => {
      if (!run.current()) return;
      handleApiError(err, container);
    });
}
