// Campaigns: medium filter taken from the first answer, bar chart and the table with shares.
import { state } from '../../store/state.js';
import { apiGet } from '../../api/api.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { fmt, esc, truncate } from '../../ui/format.js';
import { drawBar } from '../../ui/charts.js';
import { buildCampaignsParams, buildShares, shareCell, distinctMediums, campaignChartLabel } from './list-model.js';
import {
  selectHtml, filterButtonHtml, readControl, syncClearButton, placeholderHtml, fillResults, barWriter,
} from './list-view.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst, markFigures } from '../stored-first.js';
import { keptFilters, forgetFilters, dropUnoffered } from './kept-filters.js';

const RESULTS = 'vlt-camp-results';
const EMPTY = 'No campaign data for this period.<br>Add <code>utm_source</code>, <code>utm_medium</code>, '
  + 'and <code>utm_campaign</code> to your links.';

const orDash = (v) => (v ? esc(v) : '—');

export function renderCampaigns(container) {
  const filters = keptFilters('campaigns', () => ({ medium: '' }));
  const buildParams = () => buildCampaignsParams(state.period, filters);
  const isCurrent = takeTicket('campaigns');

  function renderResults(data) {
    const rows = data?.campaigns;
    const shares = buildShares(Array.isArray(rows) ? rows : [], 'sessions');
    fillResults(RESULTS, rows, {
      emptyHtml: EMPTY,
      canvasId: 'c-camp-bar',
      headHtml: '<th>#</th><th>Campaign</th><th>Source</th><th>Medium</th><th>Sessions</th><th>Pageviews</th><th>Share</th>',
      rowHtml: (c, i) => `<td><strong>${orDash(c?.campaign)}</strong></td><td>${orDash(c?.source)}</td>`
        + `<td>${orDash(c?.medium)}</td><td>${fmt(c?.sessions)}</td><td>${fmt(c?.pageviews)}</td>`
        + `<td>${shareCell(shares[i])}</td>`,
      draw: (top) => drawBar('c-camp-bar', top.map((c) => truncate(campaignChartLabel(c), 36)),
        top.map((c) => c?.sessions), 'Sessions', true),
    });
  }

  function onFilter() {
    onFilterWith(readControl('vlt-f-medium'));
  }

  function onFilterWith(medium) {
    filters.medium = medium;
    showClear();
    const area = document.getElementById(RESULTS);
    if (area) area.innerHTML = placeholderHtml();
    const fresh = takeTicket('campaigns');
    apiGet('campaigns', buildParams())
      .then((data) => {
        if (!fresh()) return;
        renderResults(data);
        markFigures(container, undefined);
      })
      .catch((err) => { if (fresh()) handleApiError(err, container); });
  }

  function showClear() {
    syncClearButton('vlt-camp-filter-btn', 'vlt-camp-clear-btn', Boolean(filters.medium), () => {
      forgetFilters('campaigns');
      renderCampaigns(container);
    });
  }

  // A choice made in the stored bar before the site answered stays chosen in the site's bar.
  const writeBar = barWriter(container, ['vlt-f-medium']);
  let offered = null;
  readStoredFirst(container, [['campaigns', buildParams()]], isCurrent, (data) => {
    writeBar('<div class="vlt-filter-bar">'
      + selectHtml('vlt-f-medium', distinctMediums(data?.campaigns), filters.medium, 'All Mediums', 'Medium')
      + filterButtonHtml('vlt-camp-filter-btn')
      + `</div><div id="${RESULTS}"></div>`);
    document.getElementById('vlt-camp-filter-btn').addEventListener('click', onFilter);
    showClear();
    renderResults(data);
    setLoading(false);
    offered = { medium: distinctMediums(data?.campaigns) };
  }).then(() => {
    // A kept medium the site's new answer no longer has falls back to "All Mediums".
    if (!isCurrent() || !offered || !dropUnoffered(filters, offered)) return;
    onFilterWith(filters.medium);
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
