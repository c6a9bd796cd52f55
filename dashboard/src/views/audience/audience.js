// Audience: four breakdown doughnuts and the time-zone bars.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { drawBar, drawDoughnut } from '../../ui/charts.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';

const DOUGHNUTS = [
  ['by_os', 'c-aud-os', 'Operating System'],
  ['by_browser', 'c-aud-br', 'Browser'],
  ['by_viewport', 'c-aud-vp', 'Viewport'],
  ['by_language', 'c-aud-lang', 'Language'],
];

const card = (title, canvasId) => `<div class="vlt-chart-card"><h3>${title}</h3><canvas id="${canvasId}"></canvas></div>`;

// An absent or malformed list draws an empty chart.
function series(list) {
  const rows = Array.isArray(list) ? list : [];
  return [rows.map((r) => r?.label), rows.map((r) => r?.count)];
}

export function renderAudience(container) {
  const isCurrent = takeTicket('audience');
  readStoredFirst(container, [['audience', { period: state.period }]], isCurrent, (data) => {
    container.innerHTML = `<div class="vlt-grid-2">${DOUGHNUTS.map(([, id, title]) => card(title, id)).join('')}</div>`
      + card('Timezone', 'c-aud-tz');
    setLoading(false);
    for (const [field, id] of DOUGHNUTS) drawDoughnut(id, ...series(data?.[field]));
    const [labels, values] = series(data?.by_timezone);
    drawBar('c-aud-tz', labels, values, 'Sessions', true);
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
