// What the stand-in shop is made of: its pages, where visitors come from, their devices, products and clickable elements.
// Weights are relative. Everything a visitor can "do" on the site is listed here; sessions.mjs draws from it.

export const PAGES = [
  { path: '/', entry: 30, read: 35, exit: 0.28, next: { '/shop/': 5, '/blog/': 3, '/about/': 1, '/pricing/': 2, '/product/linen-shirt/': 2 } },
  { path: '/shop/', entry: 8, read: 50, exit: 0.22, next: { '/product/linen-shirt/': 5, '/product/canvas-tote/': 4, '/product/ceramic-mug/': 3, '/cart/': 1 } },
  { path: '/blog/', entry: 6, read: 40, exit: 0.3, next: { '/blog/privacy-first-analytics/': 5, '/blog/wordpress-speed-tips/': 4, '/': 1 } },
  { path: '/blog/privacy-first-analytics/', entry: 16, read: 190, exit: 0.55, next: { '/blog/': 2, '/pricing/': 2, '/docs/getting-started/': 2 } },
  { path: '/blog/wordpress-speed-tips/', entry: 12, read: 160, exit: 0.6, next: { '/blog/': 3, '/': 1 } },
  { path: '/product/linen-shirt/', entry: 7, read: 75, exit: 0.35, next: { '/cart/': 3, '/shop/': 3, '/product/canvas-tote/': 1 } },
  { path: '/product/canvas-tote/', entry: 4, read: 60, exit: 0.38, next: { '/cart/': 3, '/shop/': 2, '/product/ceramic-mug/': 1 } },
  { path: '/product/ceramic-mug/', entry: 3, read: 55, exit: 0.4, next: { '/cart/': 2, '/shop/': 2 } },
  { path: '/cart/', entry: 1, read: 40, exit: 0.3, next: { '/checkout/': 5, '/shop/': 2 } },
  { path: '/checkout/', entry: 0.2, read: 120, exit: 0.7, next: { '/': 1 } },
  { path: '/pricing/', entry: 4, read: 80, exit: 0.45, next: { '/contact/': 2, '/docs/getting-started/': 2 } },
  { path: '/docs/getting-started/', entry: 5, read: 210, exit: 0.5, next: { '/pricing/': 1, '/contact/': 1 } },
  { path: '/about/', entry: 2, read: 65, exit: 0.5, next: { '/contact/': 2, '/': 1 } },
  { path: '/contact/', entry: 1.5, read: 90, exit: 0.75, next: { '/': 1 } },
];

// Referring domains; '' is a direct visit. `pages` favours some landing pages for that source.
export const SOURCES = [
  { domain: '', weight: 34, pages: {} },
  { domain: 'google.com', weight: 30, pages: { '/blog/privacy-first-analytics/': 3, '/blog/wordpress-speed-tips/': 3 } },
  { domain: 'duckduckgo.com', weight: 7, pages: { '/blog/privacy-first-analytics/': 4 } },
  { domain: 'news.ycombinator.com', weight: 6, pages: { '/blog/privacy-first-analytics/': 8 } },
  { domain: 'facebook.com', weight: 5, pages: { '/product/linen-shirt/': 4, '/shop/': 2 } },
  { domain: 'github.com', weight: 4, pages: { '/docs/getting-started/': 6 } },
  { domain: 'newsletter.example.org', weight: 3, pages: { '/shop/': 3, '/product/canvas-tote/': 3 } },
  { domain: 'reddit.com', weight: 3, pages: { '/blog/wordpress-speed-tips/': 5 } },
  { domain: 'bing.com', weight: 2, pages: {} },
];

// Campaign traffic: chosen for a share of sessions from the named source (or direct for the e-mail one).
export const CAMPAIGNS = [
  { campaign: 'spring_sale', source: 'newsletter', medium: 'email', from: 'newsletter.example.org', rate: 0.8 },
  { campaign: 'linen_launch', source: 'facebook', medium: 'social', from: 'facebook.com', rate: 0.45 },
  { campaign: 'brand_search', source: 'google', medium: 'cpc', from: 'google.com', rate: 0.12 },
  { campaign: '', source: 'partner-blog', medium: 'referral', from: 'reddit.com', rate: 0.2 },
];

export const BROWSERS = [['Chrome', 46], ['Safari', 24], ['Firefox', 14], ['Edge', 10], ['Samsung Internet', 4], ['Opera', 2]];
export const OSES = [['Windows', 33], ['Android', 24], ['iOS', 20], ['macOS', 15], ['Linux', 8]];
export const VIEWPORTS = [['Mobile', 44], ['Desktop', 46], ['Tablet', 10]];
export const LANGUAGES = [['en-US', 38], ['de-DE', 16], ['en-GB', 12], ['fr-FR', 10], ['es-ES', 8], ['nl-NL', 6], ['it-IT', 5], ['pt-BR', 5]];
export const TIMEZONES = [
  ['America/New_York', 17], ['Europe/Berlin', 15], ['Europe/London', 12], ['America/Los_Angeles', 10], ['Europe/Paris', 9],
  ['America/Chicago', 7], ['Europe/Amsterdam', 6], ['Asia/Tokyo', 5], ['Australia/Sydney', 5], ['Europe/Madrid', 4],
  ['America/Sao_Paulo', 4], ['Asia/Kolkata', 3], ['Europe/Rome', 3],
];

export const PRODUCTS = {
  '/product/linen-shirt/': { name: 'Linen Shirt — Natural', price: 64.0 },
  '/product/canvas-tote/': { name: 'Canvas Tote Bag', price: 28.5 },
  '/product/ceramic-mug/': { name: 'Hand-thrown Ceramic Mug', price: 19.9 },
};

// Clickable elements per page: spot = [x %, y %] on the page; elements sharing a spot form one heat point.
const NAV = [
  { tag: 'a', text: 'Shop', href: 'https', value: '/shop/', spot: [62, 2], rate: 0.05 },
  { tag: 'a', text: 'Blog', href: 'https', value: '/blog/', spot: [72, 2], rate: 0.03 },
  { tag: 'img', text: '', href: 'https', value: '/', spot: [8, 2], rate: 0.02 },
];
export const ELEMENTS = {
  '/': [...NAV,
    { tag: 'a', text: 'Browse the shop', href: 'https', value: '/shop/', spot: [50, 24], rate: 0.22 },
    { tag: 'button', text: 'Subscribe', href: '', value: '', spot: [70, 82], rate: 0.04 },
    { tag: 'a', text: 'hello@example.org', href: 'mailto', value: 'hello@example.org', spot: [20, 96], rate: 0.01 }],
  '/shop/': [...NAV,
    { tag: 'a', text: 'Linen Shirt — Natural', href: 'https', value: '/product/linen-shirt/', spot: [22, 35], rate: 0.2 },
    { tag: 'a', text: 'Canvas Tote Bag', href: 'https', value: '/product/canvas-tote/', spot: [50, 35], rate: 0.15 },
    { tag: 'a', text: 'Hand-thrown Ceramic Mug', href: 'https', value: '/product/ceramic-mug/', spot: [78, 35], rate: 0.11 }],
  '/product/linen-shirt/': [...NAV,
    { tag: 'button', text: 'Add to cart', href: '', value: '', spot: [72, 30], rate: 0.16 },
    { tag: 'button', text: 'Size guide', href: '', value: '', spot: [72, 40], rate: 0.05 }],
  '/blog/privacy-first-analytics/': [...NAV,
    { tag: 'a', text: 'GDPR text', href: 'https', value: 'https://gdpr.eu/', spot: [40, 38], rate: 0.03 },
    { tag: 'a', text: 'Try it free', href: 'https', value: '/pricing/', spot: [50, 88], rate: 0.06 }],
  '/pricing/': [...NAV,
    { tag: 'a', text: 'Start trial', href: 'https', value: '/contact/', spot: [33, 45], rate: 0.12 },
    { tag: 'a', text: 'Call sales', href: 'tel', value: '+1-555-0100', spot: [66, 45], rate: 0.02 }],
};

export const HEATMAP_PAGES = Object.keys(ELEMENTS);

// Texts holding markup, swapped in by the `hostile` switch so tests can prove every label is shown as text.
export const HOSTILE = {
  page: '/<img src=x onerror="window.__vltXss=1">',
  domain: '<b>evil</b>.example',
  browser: '<script>window.__vltXss=1</script>Chrome',
  product: '<img src=x onerror="window.__vltXss=1">Mug',
  campaign: '<i>spring</i>_sale',
  elementText: '<svg onload="window.__vltXss=1">Buy',
  label: '<img src=x onerror="window.__vltXss=1">Demo',
};
