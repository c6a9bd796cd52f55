// Click Tracking: bar chart of the top ten targets and the table of every clicked target.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { drawBar } from '../../ui/charts.js';
import { clickRowsHtml, clickChartData } from './click-model.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { t, tHtml } from '../../i18n/i18n.js';

export function renderClicks(container) {
  const isCurrent = takeTicket('clicks');
  readStoredFirst(container, [['clicks', { period: state.period }]], isCurrent, (data) => {
    if (!Array.isArray(data?.clicks)) throw new Error(t('error.noList', { name: 'clicks' }));
    container.innerHTML = '<div class="vlt-chart-wrap"><canvas id="c-click-bar"></canvas></div>'
      + '<div class="vlt-table-wrap"><table class="vlt-table"><thead><tr>'
      + `<th>${tHtml('clicks.protocol')}</th><th>${tHtml('clicks.destination')}</th><th>${tHtml('clicks.tag')}</th><th>${tHtml('clicks.text')}</th><th>${tHtml('clicks.clicks')}</th>`
      + `</tr></thead><tbody>${clickRowsHtml(data.clicks)}</tbody></table></div>`;
    setLoading(false);
    const { labels, values } = clickChartData(data.clicks);
    drawBar('c-click-bar', labels, values, t('clicks.clicks'), true);
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
