// The previous period the Overview and All Sites show beside a period's figures: the read that asks
// for it and the answer held for it while its range holds. Pure: stored answers come from `peek`.
import { buildPreviousRange } from './compare-model.js';

// The previous period goes with its own dates, never with a custom range the user chose.
export function previousParams(range) {
  return { period: 'custom', date_from: range.dateFrom, date_to: range.dateTo };
}

export function sameRange(a, b) {
  return !!a && !!b && a.dateFrom === b.dateFrom && a.dateTo === b.dateTo;
}

// The previous period for the figures `data` (an overview answer): `held` ({ range, data }) while its
// range still holds, else the new range with the stored answer `peek(params)` finds ({ data } or
// null), data null until the site answers; null without a comparison (switched off, or no readable
// daily series).
export function syncPrevious(held, data, compare, peek) {
  const range = compare && data ? buildPreviousRange(data.daily) : null;
  if (!range) return null;
  if (held && sameRange(held.range, range)) return held;
  const stored = peek(previousParams(range));
  return { range, data: stored ? stored.data : null };
}
