// Campaigns: medium filter taken from the first answer, bar chart and the table with shares.
import { state } from '../../store/state.js';
import { esc, truncate } from '../../ui/format.js';
import { fmt } from '../../i18n/formats.js';
import { drawBar } from '../../ui/charts.js';
import { buildCampaignsParams, buildShares, shareCell, distinctMediums, campaignChartLabel } from './list-model.js';
import { oneSelectFilter, fillResults } from './list-view.js';
import { renderFilteredList } from './filtered-list.js';
import { t, tHtml } from '../../i18n/i18n.js';

const RESULTS = 'vlt-camp-results';

const orDash = (v) => (v ? esc(v) : '—');

function drawResults(data) {
  const rows = data?.campaigns;
  const shares = buildShares(Array.isArray(rows) ? rows : [], 'sessions');
  fillResults(RESULTS, rows, {
    emptyHtml: tHtml('campaigns.empty'),
    canvasId: 'c-camp-bar',
    headHtml: `<th>#</th><th>${tHtml('campaigns.campaign')}</th><th>${tHtml('campaigns.source')}</th><th>${tHtml('campaigns.medium')}</th>`
      + `<th>${tHtml('figures.sessions')}</th><th>${tHtml('figures.pageviews')}</th><th>${tHtml('chart.share')}</th>`,
    rowHtml: (c, i) => `<td><strong>${orDash(c?.campaign)}</strong></td><td>${orDash(c?.source)}</td>`
      + `<td>${orDash(c?.medium)}</td><td>${fmt(c?.sessions)}</td><td>${fmt(c?.pageviews)}</td>`
      + `<td>${shareCell(shares[i])}</td>`,
    draw: (top) => drawBar('c-camp-bar', top.map((c) => truncate(campaignChartLabel(c), 36)),
      top.map((c) => c?.sessions), t('figures.sessions'), true),
  });
}

// The mediums to choose from come from the campaigns answer itself.
const CAMPAIGNS = {
  view: 'campaigns',
  endpoint: 'campaigns',
  resultsId: RESULTS,
  filterId: 'vlt-camp-filter-btn',
  clearId: 'vlt-camp-clear-btn',
  ...oneSelectFilter({
    key: 'medium', id: 'vlt-f-medium', choices: (data) => distinctMediums(data?.campaigns),
    all: 'campaigns.allMediums', name: 'campaigns.medium',
  }),
  params: (filters) => buildCampaignsParams(state.period, filters),
  reads: (params) => [['campaigns', params]],
  drawResults,
};

export function renderCampaigns(container) {
  renderFilteredList(container, CAMPAIGNS);
}
