// Opening the dashboard or one of its views on the fixture's stand-in site, and reading what a view drew.
import { openDashboard, siteRecord } from './storage.mjs';

// Opens the dashboard with the fixture's stand-in site stored and active, and these other keys.
export function openSite(t, storage = {}) {
  return openDashboard(t.page, t.pageUrl, { sites: [siteRecord(t.site)], storage });
}

// Opens the dashboard on the stand-in site and switches to `view`; resolves once the switch is made.
export async function openView(t, view, { storage = {} } = {}) {
  await openSite(t, storage);
  await t.page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  await t.page.click(`.vlt-nav-link[data-view="${view}"]`);
  return t.page.locator(`#vlt-view-${view}`);
}

// The query parameters of every request the page sent to an endpoint, in their order.
export function sentParams(site, endpoint) {
  return site.requestsTo(endpoint).map((r) => r.params);
}

// Labels, values and dataset label of the chart on a canvas (Chart is the page's UMD global).
export function chartOf(page, id) {
  return page.evaluate((canvasId) => {
    const chart = window.Chart.getChart(canvasId);
    if (!chart) return null;
    const ds = chart.data.datasets[0];
    return {
      type: chart.config.type,
      indexAxis: chart.options.indexAxis,
      labels: chart.data.labels,
      values: ds ? ds.data : [],
      label: ds ? ds.label : undefined,
    };
  }, id);
}

export function cellTexts(locator) {
  return locator.evaluate((el) => [...el.querySelectorAll('tbody tr')]
    .map((tr) => [...tr.children].map((td) => td.textContent)));
}
