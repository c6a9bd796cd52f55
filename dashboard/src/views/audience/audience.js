// Audience: four breakdown doughnuts and the time-zone bars.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { drawBar, drawDoughnut } from '../../ui/charts.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { t, tHtml } from '../../i18n/i18n.js';
import { deviceWord } from '../../i18n/site-words.js';

// [field, canvas, title, how a label reads]: the plugin names its device classes in English.
const asSent = (label) => label;
const DOUGHNUTS = [
  ['by_os', 'c-aud-os', 'audience.os', asSent],
  ['by_browser', 'c-aud-br', 'audience.browser', asSent],
  ['by_viewport', 'c-aud-vp', 'audience.viewport', deviceWord],
  ['by_language', 'c-aud-lang', 'audience.language', asSent],
];

const card = (title, canvasId) => `<div class="vlt-chart-card"><h3>${tHtml(title)}</h3><canvas id="${canvasId}"></canvas></div>`;

// An absent or malformed list draws an empty chart.
function series(list, labelOf = asSent) {
  const rows = Array.isArray(list) ? list : [];
  return [rows.map((r) => labelOf(r?.label)), rows.map((r) => r?.count)];
}

export function renderAudience(container) {
  const isCurrent = takeTicket('audience');
  readStoredFirst(container, [['audience', { period: state.period }]], isCurrent, (data) => {
    container.innerHTML = `<div class="vlt-grid-2">${DOUGHNUTS.map(([, id, title]) => card(title, id)).join('')}</div>`
      + card('audience.timezone', 'c-aud-tz');
    setLoading(false);
    for (const [field, id, , labelOf] of DOUGHNUTS) drawDoughnut(id, ...series(data?.[field], labelOf));
    const [labels, values] = series(data?.by_timezone);
    drawBar('c-aud-tz', labels, values, t('figures.sessions'), true);
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
