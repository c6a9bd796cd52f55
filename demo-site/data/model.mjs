// Builds the site's catalogue for one configuration; the `hostile` switch renames popular entries to markup.
import * as C from './catalogue.mjs';

const HOSTILE_SWAPS = {
  page: '/blog/privacy-first-analytics/',
  domain: 'google.com',
  browser: 'Chrome',
  product: '/product/linen-shirt/',
  campaign: 'spring_sale',
  elementText: 'Browse the shop',
};

export function buildModel({ hostile = false } = {}) {
  const swap = (kind, value) => (hostile && value === HOSTILE_SWAPS[kind] ? C.HOSTILE[kind] : value);
  const pagePath = (p) => swap('page', p);
  const pages = C.PAGES.map((p) => ({
    ...p,
    path: pagePath(p.path),
    next: Object.entries(p.next).map(([path, w]) => [pagePath(path), w]),
  }));
  const sources = C.SOURCES.map((s) => ({
    domain: swap('domain', s.domain),
    weight: s.weight,
    pages: Object.entries(s.pages).map(([path, w]) => [pagePath(path), w]),
  }));
  const campaigns = C.CAMPAIGNS.map((c) => ({ ...c, campaign: swap('campaign', c.campaign), from: swap('domain', c.from) }));
  const products = {};
  for (const [path, product] of Object.entries(C.PRODUCTS)) {
    products[pagePath(path)] = { name: path === HOSTILE_SWAPS.product && hostile ? C.HOSTILE.product : product.name, price: product.price };
  }
  const elements = {};
  for (const [path, list] of Object.entries(C.ELEMENTS)) {
    elements[pagePath(path)] = list.map((e) => ({ ...e, text: swap('elementText', e.text) }));
  }
  return {
    pages,
    pageIndex: new Map(pages.map((p, i) => [p.path, i])),
    sources,
    campaigns,
    products,
    elements,
    browsers: C.BROWSERS.map(([name, w]) => [swap('browser', name), w]),
    oses: C.OSES,
    viewports: C.VIEWPORTS,
    languages: C.LANGUAGES,
    timezones: C.TIMEZONES,
    heatmapPages: Object.keys(elements),
  };
}
