// The small line of daily pageviews in each site's row: an SVG path in a fixed box, and the words
// a screen reader gets in its place. Pure.
import { fmt } from '../../i18n/formats.js';
import { t } from '../../i18n/i18n.js';

export const SPARK_WIDTH = 120;
export const SPARK_HEIGHT = 28;
const PAD = 2; // keeps the stroke inside the box at the top and bottom

const round = (v) => Math.round(v * 10) / 10;

// values: daily counts, null where a day has none (the line breaks there). -> 'M…L…' or '' when
// there is nothing to draw. Scaled from the lowest to the highest day, so the shape shows; a flat
// line of equal days stays in the middle instead of looking like no visits.
export function buildSparkPath(values, width = SPARK_WIDTH, height = SPARK_HEIGHT) {
  const list = Array.isArray(values) ? values : [];
  const known = list.filter((v) => Number.isFinite(v));
  if (!known.length) return '';
  const max = Math.max(...known);
  const min = Math.min(...known);
  const span = max - min;
  const step = list.length > 1 ? width / (list.length - 1) : 0;
  const y = (v) => (span ? height - PAD - ((v - min) / span) * (height - 2 * PAD) : height / 2);
  let path = '';
  let drawing = false;
  list.forEach((v, i) => {
    if (!Number.isFinite(v)) {
      drawing = false;
      return;
    }
    path += `${drawing ? 'L' : 'M'}${round(i * step)},${round(y(v))}`;
    drawing = true;
  });
  // A single day is a dot-sized line, so it can be seen.
  if (known.length === 1 && list.length === 1) path += `L${round(width)},${round(y(known[0]))}`;
  return path;
}

export function describeSpark(values) {
  const known = (Array.isArray(values) ? values : []).filter((v) => Number.isFinite(v));
  if (!known.length) return t('spark.none');
  return t('spark.summary', { n: values.length, low: fmt(Math.min(...known)), high: fmt(Math.max(...known)), last: fmt(known[known.length - 1]) });
}
