// Putting sites and settings into the page's local storage before the page starts, so a test can skip the add-site flow.

// The Site record as the page stores it in a browser (credentials in the record).
export function siteRecord(site, { id = 'site-1', label = 'Demo Shop', ...extra } = {}) {
  return { id, label, siteUrl: site.url, credentials: site.credentials, ...extra };
}

const SEED_PATH = '/__vlt_seed__';

// Writes the given keys into the origin's local storage from a blank same-origin document,
// so the dashboard's own start-up never runs before the storage is ready.
export async function seedStorage(page, origin, items) {
  const seedUrl = new URL(SEED_PATH, origin).href;
  await page.route(seedUrl, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>seed</title>' }));
  await page.goto(seedUrl);
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of entries) localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
  }, Object.entries(items));
  await page.unroute(seedUrl);
}

// Opens the dashboard with these sites stored (the first active unless `active` says otherwise).
//   await openDashboard(page, pageUrl, { sites: [siteRecord(site)], storage: { vlt_period: '7d' } })
export async function openDashboard(page, pageUrl, { sites = [], active, storage = {}, path = '/index.html' } = {}) {
  const items = { ...storage };
  if (sites.length) {
    items.vlt_sites = sites;
    items.vlt_active = active ?? sites[0].id;
  }
  await seedStorage(page, pageUrl, items);
  await page.goto(new URL(path, pageUrl).href);
}

export function readStorage(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
}

export async function readStoredSites(page) {
  const text = await page.evaluate(() => localStorage.getItem('vlt_sites'));
  return text === null ? null : JSON.parse(text);
}
