// Views drawn from one read (or a few read together): the answers an earlier visit stored for the
// same requests are drawn at once, marked with their time, and redrawn when the site answers.
import { state, activeSite } from '../store/state.js';
import { peekAnswer, readAnswer } from '../api/cached-reads.js';
import { setLoading } from '../ui/screen.js';
import { showFiguresTime } from '../ui/figures-time.js';
import { formatAsOf } from '../ui/as-of.js';

const MARK = 'vlt-as-of';

// The oldest of the times, null when any is unknown.
function oldest(times) {
  return times.every(Number.isFinite) ? Math.min(...times) : null;
}

// `ts`: when the figures drawn were stored (null: unknown); undefined for the site's own answer.
export function markFigures(container, ts) {
  let mark = container.querySelector(`:scope > .${MARK}`);
  if (ts === undefined) {
    mark?.remove();
    return;
  }
  if (!mark) {
    mark = document.createElement('p');
    mark.className = MARK;
    container.prepend(mark);
  }
  mark.textContent = formatAsOf(ts === null ? NaN : ts);
}

const keyOf = (site, reads) => JSON.stringify([site ? site.siteUrl : '', state.dateFrom, state.dateTo, reads]);

// Drawn only when every read has a stored answer; one that cannot be drawn leaves the view to the site.
function drawStored(container, site, reads, draw) {
  const stored = reads.map(([endpoint, params]) => peekAnswer(site, endpoint, params));
  if (!stored.every(Boolean)) return;
  try {
    draw(...stored.map((s) => s.data));
  } catch {
    container.innerHTML = '';
    setLoading(true);
    return;
  }
  markFigures(container, oldest(stored.map((s) => s.ts)));
  setLoading(false);
}

// `reads`: [[endpoint, params], ...]; `draw(...answers)` draws the whole view; `isCurrent`: the
// view's ticket. Settles once the site's answers are drawn; rejects as the reads do (a 401
// included), and with whatever `draw` throws, for the view to show.
export function readStoredFirst(container, reads, isCurrent, draw) {
  const site = activeSite();
  const key = keyOf(site, reads);
  // The reads go out first: stored figures never hold them back.
  const answers = Promise.all(reads.map(([endpoint, params]) => readAnswer(site, endpoint, params)));
  // A refresh leaves the figures on screen until the site answers.
  if (container.dataset.drawn !== key) drawStored(container, site, reads, draw);
  return answers.then((results) => {
    if (!isCurrent()) return;
    delete container.dataset.drawn;
    draw(...results.map((r) => r.data));
    const stale = results.filter((r) => !r.fresh);
    const ts = stale.length ? oldest(stale.map((r) => r.at)) : undefined;
    markFigures(container, ts);
    showFiguresTime(ts);
    container.dataset.drawn = key;
  });
}
