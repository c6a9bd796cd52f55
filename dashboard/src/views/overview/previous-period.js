// The period the Overview and All Sites show beside a period's figures (the previous period or the
// same period last year): the read that asks for it and the answer held for it while its range
// holds. Pure: stored answers come from `peek`.
import { buildCompareRange } from './compare-model.js';

// The compared period goes with its own dates, never with a custom range the user chose.
export function previousParams(range) {
  return { period: 'custom', date_from: range.dateFrom, date_to: range.dateTo };
}

export function sameRange(a, b) {
  return !!a && !!b && a.dateFrom === b.dateFrom && a.dateTo === b.dateTo;
}

// The compared period for the figures `data` (an overview answer) and the comparison chosen
// (`choice`: 'previous', 'year' or 'off'): `held` ({ range, data }) while its range still holds,
// else the new range with the stored answer `peek(params)` finds ({ data } or null), data null
// until the site answers; null without a comparison (off, or no readable daily series).
export function syncPrevious(held, data, choice, peek) {
  const range = data ? buildCompareRange(data.daily, choice) : null;
  if (!range) return null;
  if (held && sameRange(held.range, range)) return held;
  const stored = peek(previousParams(range));
  return { range, data: stored ? stored.data : null };
}
