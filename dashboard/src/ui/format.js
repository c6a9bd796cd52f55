// Markup helpers of the views. Pure: no DOM, loadable by node:test. Figures, rates and dates are
// written by i18n/formats.js.

export function esc(value) {
  if (!value) return '';
  return String(value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

// Counts characters by code point so an emoji is never cut in half.
export function truncate(str, len) {
  if (str === undefined || str === null || str === '') return '';
  const chars = Array.from(String(str));
  if (chars.length <= len) return String(str);
  return chars.slice(0, Math.max(0, len - 1)).join('') + '…';
}
