// Reading the dashboard the way a user sees it.

// Waits for the Overview's KPI cards; -> { Pageviews: '3.0K', Sessions: '1.2K', … } by label.
export async function readKpis(page, scope = '#vlt-view-overview') {
  const grid = page.locator(`${scope} .vlt-kpi-grid`);
  await grid.waitFor();
  return grid.evaluate((el) => Object.fromEntries([...el.querySelectorAll('.vlt-kpi-card')]
    .map((card) => [card.querySelector('.vlt-kpi-label').textContent, card.querySelector('.vlt-kpi-value').textContent])));
}

// Rows of a table body as arrays of cell texts.
export function tableRows(locator) {
  return locator.evaluate((el) => [...el.querySelectorAll('tr')].map((tr) => [...tr.children].map((td) => td.textContent)));
}

// Waits until a table body no longer shows its "Loading…" placeholder; -> its rows.
export async function loadedRows(page, bodySelector) {
  await page.waitForFunction((sel) => {
    const body = document.querySelector(sel);
    return body && !body.textContent.includes('Loading…');
  }, bodySelector);
  return tableRows(page.locator(bodySelector));
}

// The screen on show: 'welcome', 'dashboard' or 'add-site'.
export function visibleScreen(page) {
  return page.evaluate(() => {
    const shown = (id) => !document.getElementById(id).hidden;
    if (shown('vlt-add-site')) return 'add-site';
    if (shown('vlt-app')) return 'dashboard';
    if (shown('vlt-login')) return 'welcome';
    return 'none';
  });
}

// Waits until the Overview's KPIs read exactly `expected` ({ label: value }); a redraw in flight is waited out.
export async function waitForKpis(page, expected, { timeout = 30000 } = {}) {
  await page.waitForFunction((want) => {
    const cards = [...document.querySelectorAll('#vlt-view-overview .vlt-kpi-card')];
    const got = Object.fromEntries(cards.map((c) => [c.querySelector('.vlt-kpi-label').textContent, c.querySelector('.vlt-kpi-value').textContent]));
    return JSON.stringify(got) === JSON.stringify(want);
  }, expected, { timeout });
}

// The add-site form as a user fills it from the welcome screen: address and code, then the
// application password; resolves once Connect is clicked.
export async function addSiteThroughForm(page, site) {
  await page.click('#vlt-get-started-btn');
  await page.fill('#vlt-add-site-url', site.url);
  await page.fill('#vlt-add-otp', site.otp);
  await page.click('#vlt-add-verify-btn');
  await page.locator('#vlt-add-step-2:not([hidden])').waitFor();
  await page.fill('#vlt-add-app-pass', site.password);
  await page.click('#vlt-add-confirm-btn');
}
