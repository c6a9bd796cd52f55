// Figures as the sites send them: a number, or numeric text. Pure.

// The figure as a number; null for anything else (blank text, null, NaN, Infinity), so a gap
// stays a gap instead of becoming a zero.
export function toNumber(v) {
  if (typeof v === 'number') return Number.isFinite(v) ? v : null;
  if (typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v))) return Number(v);
  return null;
}
