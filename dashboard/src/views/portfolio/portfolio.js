// All Sites: every connected site's headline figures for the chosen period, side by side. Each
// site is read with its own credentials, a few at a time; what earlier visits stored is drawn at
// once, marked with its time, and each row is replaced as its site answers, so one slow, failing
// or refusing site never holds or hides the others.
import { state } from '../../store/state.js';
import { readText, writeText } from '../../store/storage.js';
import { secretStatusOf } from '../../store/records.js';
import { readCompareChoice } from '../../store/compare-setting.js';
import { AuthError, NoAnswer } from '../../api/api.js';
import { peekSiteAnswer, readSiteAnswer } from '../../api/cached-reads.js';
import { setLoading } from '../../ui/screen.js';
import { showAddSiteOverlay } from '../../sites/add-site.js';
import { previousParams, syncPrevious } from '../overview/previous-period.js';
import { COMPARE_TEXTS, isComparing } from '../overview/compare-model.js';
import { SORT_KEY, toSortChoice, buildSiteRow, sortRows, buildTotals } from './portfolio-model.js';
import { frameHtml, rowCells, totalsCellsHtml, SORT_COLUMNS } from './portfolio-markup.js';
import { createPool } from './read-pool.js';
import { takeTicket } from '../latest-load.js';
import { language } from '../../i18n/i18n.js';

// Sites read at the same time, across drawings: a tick never adds a second wave.
export const SITES_IN_FLIGHT = 4;
const pool = createPool(SITES_IN_FLIGHT);

// Per container: the frame on screen (its sites, period and rows), kept across refreshes.
const frames = new WeakMap();

function frameKey(compare) {
  const sites = state.sites.map((s) => [s.id, s.label, s.siteUrl]);
  return JSON.stringify([sites, state.period, state.dateFrom, state.dateTo, compare, language]);
}

// The compared period for the figures now held: kept while its range holds, else the stored copy
// of the new range (or nothing yet).
function holdPrevious(entry, compare) {
  const held = syncPrevious(entry.range ? { range: entry.range, data: entry.previous } : null, entry.data, compare,
    (params) => peekSiteAnswer(entry.site, 'overview', params, { ownDates: true }));
  entry.range = held ? held.range : null;
  entry.previous = held ? held.data : null;
}

function startEntry(site, period, compare) {
  const stored = peekSiteAnswer(site, 'overview', { period });
  const entry = {
    site, data: stored ? stored.data : null, asOf: stored ? stored.ts : undefined,
    range: null, previous: null, outcome: secretStatusOf(site) ? 'password' : 'waiting', error: null,
  };
  holdPrevious(entry, compare);
  return entry;
}

function markSort(frame) {
  const [index, order] = SORT_COLUMNS[frame.sort] || [-1, ''];
  frame.root.querySelectorAll('thead th').forEach((th, i) => {
    if (i === index) th.setAttribute('aria-sort', order);
    else th.removeAttribute('aria-sort');
  });
}

// Rows in the chosen order; a focused control keeps its focus while its row moves. With `id`,
// only that site's figures changed, so only its row can be out of place: it alone is moved.
function placeRows(frame, id) {
  const order = sortRows([...frame.rows.values()], frame.sort).map((r) => r.id);
  const focused = frame.body.contains(document.activeElement) ? document.activeElement : null;
  if (id !== undefined && frame.trs.has(id)) {
    const tr = frame.trs.get(id);
    const next = frame.trs.get(order[order.indexOf(id) + 1]) || null;
    if (tr.nextElementSibling !== next) frame.body.insertBefore(tr, next);
  } else {
    // Each row that is not where it belongs is moved once, in order.
    order.forEach((rowId, i) => {
      const tr = frame.trs.get(rowId);
      if (frame.body.children[i] !== tr) frame.body.insertBefore(tr, frame.body.children[i] || null);
    });
  }
  if (focused && focused.isConnected && document.activeElement !== focused) focused.focus();
}

function drawTotals(frame) {
  const html = totalsCellsHtml(buildTotals([...frame.rows.values()], [...frame.entries.values()], frame.compare));
  if (html === frame.totalsHtml) return;
  frame.totalsHtml = html;
  frame.totals.innerHTML = html;
}

// Only the cells whose markup changed are replaced; the site's button keeps its focus.
function writeCells(frame, tr, row) {
  const cells = rowCells(row);
  const before = frame.cells.get(row.id) || [];
  const hadFocus = tr.contains(document.activeElement);
  cells.forEach((html, i) => {
    if (html !== before[i] && tr.children[i]) tr.children[i].outerHTML = html;
  });
  frame.cells.set(row.id, cells);
  if (hadFocus && !tr.contains(document.activeElement)) tr.querySelector('.vlt-portfolio-open')?.focus();
}

function update(frame, entry) {
  const row = buildSiteRow(entry, frame.compare);
  frame.rows.set(row.id, row);
  const tr = frame.trs.get(row.id);
  if (tr) writeCells(frame, tr, row);
  drawTotals(frame);
  placeRows(frame, row.id);
}

function bindFrame(frame) {
  const select = frame.root.querySelector('#vlt-portfolio-sort');
  select.addEventListener('change', () => {
    frame.sort = toSortChoice(select.value);
    writeText(SORT_KEY, frame.sort);
    markSort(frame);
    placeRows(frame);
  });
  frame.body.addEventListener('click', (e) => {
    const open = e.target.closest('.vlt-portfolio-open');
    const tr = open && open.closest('.vlt-portfolio-site');
    if (tr && frame.openSite) frame.openSite(tr.dataset.siteId);
  });
  frame.root.querySelector('#vlt-portfolio-add')?.addEventListener('click', showAddSiteOverlay);
}

function buildFrame(container, key, compare) {
  const frame = {
    key, compare, period: state.period, sort: toSortChoice(readText(SORT_KEY)),
    entries: new Map(), rows: new Map(), trs: new Map(), cells: new Map(), root: container, openSite: null,
  };
  for (const site of state.sites) {
    const entry = startEntry(site, frame.period, compare);
    const row = buildSiteRow(entry, compare);
    frame.entries.set(row.id, entry);
    frame.rows.set(row.id, row);
    frame.cells.set(row.id, rowCells(row));
  }
  const rows = sortRows([...frame.rows.values()], frame.sort);
  const totals = buildTotals(rows, [...frame.entries.values()], compare);
  const compareNote = isComparing(compare) ? COMPARE_TEXTS[compare].changes : '';
  container.innerHTML = frameHtml({ rows, totals, sort: frame.sort, single: state.sites.length === 1, compareNote });
  frame.body = container.querySelector('#vlt-portfolio-rows');
  frame.totals = container.querySelector('.vlt-portfolio-total');
  for (const tr of frame.body.children) frame.trs.set(tr.dataset.siteId, tr);
  bindFrame(frame);
  frames.set(container, frame);
  return frame;
}

// No answer: down, or offline when the computer says so.
const troubleOutcome = () => (globalThis.navigator && navigator.onLine === false ? 'offline' : 'down');

async function readPrevious(frame, entry, current) {
  const { range } = entry;
  let data;
  try {
    const answer = await pool(() => (current() ? readSiteAnswer(entry.site, 'overview', previousParams(range), { ownDates: true }) : null));
    if (!answer) return;
    data = answer.data;
  } catch {
    data = {}; // a comparison that cannot be had shows "—"; the period's own figures stay
  }
  if (!current() || entry.range !== range) return;
  entry.previous = data;
  update(frame, entry);
}

async function readSite(frame, entry, current) {
  if (secretStatusOf(entry.site)) {
    entry.outcome = 'password'; // nothing is sent: without its password the site would refuse
    update(frame, entry);
    return;
  }
  let answer;
  try {
    answer = await pool(() => (current() ? readSiteAnswer(entry.site, 'overview', { period: frame.period }) : null));
  } catch (err) {
    if (!current()) return;
    entry.error = err;
    entry.outcome = err instanceof AuthError ? 'refused' : err instanceof NoAnswer ? troubleOutcome() : 'failed';
    update(frame, entry);
    return;
  }
  if (!answer || !current()) return;
  entry.data = answer.data;
  entry.asOf = answer.fresh ? undefined : answer.at;
  entry.outcome = answer.fresh ? 'live' : troubleOutcome();
  entry.error = null;
  holdPrevious(entry, frame.compare);
  update(frame, entry);
  // A site that did not answer is not asked again for the comparison; its stored one stays.
  if (answer.fresh && entry.range) await readPrevious(frame, entry, current);
}

// ctx.openSite(id): makes a site the active one and opens its Overview. Settles once every site
// has answered or failed.
export function renderPortfolio(container, ctx = {}) {
  const compare = readCompareChoice();
  const key = frameKey(compare);
  let frame = frames.get(container);
  if (!frame || frame.key !== key || !container.contains(frame.body)) frame = buildFrame(container, key, compare);
  frame.openSite = ctx.openSite || null;
  setLoading(false);
  // A drawing of the container, on this frame or a new one, ends the reads of the one before.
  const current = takeTicket(container);
  // Asked in the order shown, so the top rows fill first.
  const entries = [...frame.body.children].map((tr) => frame.entries.get(tr.dataset.siteId)).filter(Boolean);
  return Promise.all(entries.map((entry) => readSite(frame, entry, current))).then(() => {});
}
