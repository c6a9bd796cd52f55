// woocommerce: the funnel counts product page views, add-to-cart events and orders of the same sessions.
import { formatDay } from '../lib/dates.mjs';
import { tally, sum } from './tally.mjs';

export function woocommerce({ sessions, days, sessionsByDay, model, site }) {
  if (!site.options.shop) return { woocommerce_active: false };
  const views = sessions.flatMap((s) => s.path.filter((p) => model.products[p]));
  const carts = sessions.flatMap((s) => s.carted);
  const orders = sessions.filter((s) => s.ordered);
  const cents = (list) => Math.round(sum(list, (s) => s.revenue) * 100);
  const revenueByDay = orders.length
    ? days.map((day) => ({ day: formatDay(day), revenue: (cents(sessionsByDay(day).filter((s) => s.ordered)) / 100).toFixed(2) }))
    : [];
  const name = (p) => model.products[p].name;
  return {
    woocommerce_active: true,
    funnel: { views: views.length, cart: carts.length, orders: orders.length },
    revenue_total: cents(orders) / 100,
    revenue_by_day: revenueByDay,
    top_products_viewed: tally(views, (p) => p).map(([p, n]) => ({ product_name: name(p), views: n })),
    top_products_cart: tally(carts, (p) => p).map(([p, n]) => ({ product_name: name(p), events: n })),
  };
}
