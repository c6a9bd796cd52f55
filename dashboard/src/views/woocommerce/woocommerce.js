// WooCommerce: shop KPIs, the conversion funnel, daily revenue and the top products.
import { state } from '../../store/state.js';
import { handleApiError } from '../../ui/view-error.js';
import { setLoading } from '../../ui/screen.js';
import { fmt } from '../../i18n/formats.js';
import { drawBar, tmplKpiGrid } from '../../ui/charts.js';
import { isShopActive, readFunnel, revenueText, buildFunnelRows, revenueChartData, productRowsHtml } from './woo-model.js';
import { takeTicket } from '../latest-load.js';
import { readStoredFirst } from '../stored-first.js';
import { t, tHtml } from '../../i18n/i18n.js';

function tableCard(title, head, body) {
  return `<div class="vlt-table-card"><h3>${title}</h3><div class="vlt-table-wrap"><table class="vlt-table">`
    + `<thead><tr>${head.map((h) => `<th>${h}</th>`).join('')}</tr></thead><tbody>${body}</tbody></table></div></div>`;
}

function shopHtml(data) {
  const funnel = readFunnel(data);
  const byDay = Array.isArray(data?.revenue_by_day) ? data.revenue_by_day : [];
  const funnelRows = buildFunnelRows(funnel)
    .map((r) => `<tr><td>${r.stage}</td><td>${r.count}</td><td>${r.conversion}</td></tr>`).join('');
  const revenue = byDay.length
    ? '<div class="vlt-chart-wrap"><canvas id="c-wc-revenue"></canvas></div>'
    : `<p class="vlt-field-hint">${tHtml('woo.noOrders')}</p>`;
  return tmplKpiGrid([
    { label: t('woo.productViews'), value: fmt(funnel.views) },
    { label: t('woo.addToCart'), value: fmt(funnel.cart) },
    { label: t('woo.orders'), value: fmt(funnel.orders) },
    { label: t('woo.revenue'), value: revenueText(data?.revenue_total) },
  ]) + '<div class="vlt-grid-2" style="margin-top:20px">'
    + tableCard(tHtml('woo.funnel'), [tHtml('woo.stage'), tHtml('chart.count'), tHtml('woo.conversion')], funnelRows)
    + `<div class="vlt-table-card"><h3>${tHtml('woo.revenueOverTime')}</h3>${revenue}</div></div>`
    + '<div class="vlt-grid-2" style="margin-top:20px">'
    + tableCard(tHtml('woo.topViewed'), ['#', tHtml('woo.product'), tHtml('figures.views')], productRowsHtml(data?.top_products_viewed, 'views'))
    + tableCard(tHtml('woo.topCart'), ['#', tHtml('woo.product'), tHtml('woo.events')], productRowsHtml(data?.top_products_cart, 'events'))
    + '</div>';
}

export function renderWoocommerce(container) {
  const isCurrent = takeTicket('woocommerce');
  readStoredFirst(container, [['woocommerce', { period: state.period }]], isCurrent, (data) => {
    if (!isShopActive(data)) {
      container.innerHTML = '<div class="vlt-chart-card"><p class="vlt-field-hint" style="text-align:center">'
        + `${tHtml('woo.inactive')}</p></div>`;
      setLoading(false);
      return;
    }
    container.innerHTML = shopHtml(data);
    setLoading(false);
    const { labels, values } = revenueChartData(data.revenue_by_day);
    if (labels.length) drawBar('c-wc-revenue', labels, values, t('woo.revenueDollars'));
  }).catch((err) => { if (isCurrent()) handleApiError(err, container); });
}
