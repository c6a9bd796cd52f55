// Pure shaping of the shop figures: defaults, conversion funnel and revenue text.
import { esc, truncate } from '../../ui/format.js';
import { fmt, fmtPct, fmtMoney } from '../../i18n/formats.js';
import { t, tHtml } from '../../i18n/i18n.js';

export function isShopActive(data) {
  return Boolean(data?.woocommerce_active);
}

export function readFunnel(data) {
  const f = data?.funnel || {};
  return { views: f.views ?? 0, cart: f.cart ?? 0, orders: f.orders ?? 0 };
}

// Only a real number counts as revenue; text and anything else read as 0.
export function revenueText(total) {
  const value = typeof total === 'number' && Number.isFinite(total) ? total : 0;
  return fmtMoney(value);
}

// Each stage against the one before it.
export function buildFunnelRows(funnel) {
  const stages = [[t('woo.productViews'), funnel.views], [t('woo.addToCart'), funnel.cart], [t('woo.orders'), funnel.orders]];
  return stages.map(([stage, count], i) => {
    if (i === 0) return { stage, count: fmt(count), conversion: '—' };
    const prev = Number(stages[i - 1][1]) || 0;
    const conversion = fmtPct(prev > 0 ? (Number(count) || 0) / prev * 100 : 0);
    return { stage, count: fmt(count), conversion };
  });
}

export function revenueChartData(byDay) {
  const list = Array.isArray(byDay) ? byDay : [];
  return { labels: list.map((d) => d?.day), values: list.map((d) => parseFloat(d?.revenue)) };
}

export function productRowsHtml(list, field) {
  const rows = Array.isArray(list) ? list : [];
  if (!rows.length) return `<tr><td colspan="3">${tHtml('woo.noData')}</td></tr>`;
  return rows.map((p, i) => `<tr><td>${i + 1}</td><td>${esc(truncate(p?.product_name, 40))}</td>`
    + `<td>${fmt(p?.[field])}</td></tr>`).join('');
}
