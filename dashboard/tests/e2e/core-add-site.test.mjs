// The add-site overlay: both steps against the stand-in site, and every failure a user can run into.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, readStoredSites, readKpis, visibleScreen, openSite, startDemoSite,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 4 });
let second; // a further site to connect
before(async () => { second = await startDemoSite({ seed: 9, today: '2026-12-01' }); });
after(async () => { await second?.close(); });

async function openOverlay() {
  await openDashboard(t.page, t.pageUrl);
  await t.page.click('#vlt-get-started-btn');
  await t.page.locator('#vlt-add-site-url').waitFor();
}

async function verify(url, code) {
  await t.page.fill('#vlt-add-site-url', url);
  await t.page.fill('#vlt-add-otp', code);
  await t.page.click('#vlt-add-verify-btn');
}

async function reachStepTwo() {
  await openOverlay();
  await verify(t.site.url, t.site.otp);
  await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();
}

const errorText = async (id) => {
  const box = t.page.locator(`#${id}`);
  await box.filter({ hasText: /\S/ }).waitFor();
  return box.textContent();
};

test('both steps connect the site and open its Overview', async () => {
  await openOverlay();
  const code = t.site.otp;
  const verifyRequest = t.site.waitForRequest('verify-otp');
  await verify(`${t.site.url}/`, `${code.slice(0, 3)} ${code.slice(3)}`);
  const sent = await verifyRequest;
  assert.equal(sent.path, '/wp-json/vlt/v1/verify-otp', 'one trailing "/" removed from the typed URL');
  assert.deepEqual(sent.body, { otp: code });
  assert.equal(sent.headers.authorization, undefined);

  await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();
  assert.equal(await t.page.inputValue('#vlt-add-verified-url'), t.site.url);
  assert.equal(await t.page.inputValue('#vlt-add-username'), 'admin');

  const test7d = t.site.waitForRequest('overview');
  const push = t.site.waitForRequest((r) => r.endpoint === 'user-settings' && r.method === 'POST');
  await t.page.fill('#vlt-add-app-pass', `  ${t.site.password}  `);
  await t.page.click('#vlt-add-confirm-btn');
  const connection = await test7d;
  assert.deepEqual(connection.params, [['period', '7d']]);
  assert.equal(connection.headers.authorization, `Basic ${t.site.credentials}`);

  await readKpis(t.page);
  assert.equal(await visibleScreen(t.page), 'dashboard');
  const stored = await readStoredSites(t.page);
  assert.equal(stored.length, 1);
  assert.equal(stored[0].siteUrl, t.site.url);
  assert.equal(stored[0].label, 'Demo Shop');
  const pushed = await push;
  assert.deepEqual(pushed.body.sites.map((s) => Object.keys(s).sort()), [['appUrl', 'id', 'label', 'siteUrl']], 'no credentials in the sync');
  await t.page.locator('#vlt-plugin-version', { hasText: 'v2.4.26' }).waitFor(); // checked as at start-up, without a restart
});

test('step one refuses bad input before asking the site', async () => {
  const cases = [
    { url: '', code: '123456', message: 'Please enter a valid URL (including https://).' },
    { url: 'example.com', code: '123456', message: 'Please enter a valid URL (including https://).' },
    { url: 'ftp://example.com', code: '123456', message: 'Please enter a valid URL (including https://).' },
    { url: 'site', code: '12345', message: 'Please enter a valid URL (including https://).' },
    { url: 'SITE', code: '12345', message: 'Please enter the 6-digit code from your profile.' },
    { url: 'SITE', code: 'abc', message: 'Please enter the 6-digit code from your profile.' },
  ];
  await openOverlay();
  for (const c of cases) {
    await t.page.evaluate(() => { document.getElementById('vlt-add-otp-error').textContent = ''; });
    await verify(c.url === 'SITE' ? t.site.url : c.url, c.code);
    assert.equal(await errorText('vlt-add-otp-error'), c.message, `${c.url} / ${c.code}`);
  }
  assert.equal(t.site.requests.length + t.site.preflights.length, 0);
});

const refuse = (body) => t.site.setRoute('verify-otp', (req, res) => {
  res.writeHead(400, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
  res.end(JSON.stringify(body));
});

test('step one shows what went wrong at the site', async () => {
  const cases = [
    // The plugin's own refusals read in the page's words, whatever the site's message says.
    { name: 'a wrong code', arrange: () => {}, code: () => (t.site.otp === '000000' ? '111111' : '000000'),
      message: /^This code is not right\. Check it, or generate a new one, and try again\.$/ },
    { name: 'an expired code', arrange: () => refuse({ code: 'vlt_otp_expired', message: 'This code has expired. Generate a new one from your profile.' }),
      code: () => t.site.otp, message: /^This code has expired\. Generate a new one and enter it here\.$/ },
    { name: 'another refusal, with a message', arrange: () => refuse({ code: 'vlt_locked', message: 'Too many tries. Wait a minute.' }),
      code: () => t.site.otp, message: /^Too many tries\. Wait a minute\.$/ },
    { name: 'refused without a message', arrange: () => refuse({}),
      code: () => t.site.otp, message: /^Invalid or expired code\. Please generate a new one from your WordPress profile\.$/ },
    { name: 'not JSON', arrange: () => t.site.setFault('verify-otp', { notJson: true }), code: () => t.site.otp,
      message: /^Could not reach the site\. Please try again\.$/ },
    { name: 'a proxy\'s HTML error page', arrange: () => t.site.setFault('verify-otp', { status: 502, notJson: true }), code: () => t.site.otp,
      message: /^Could not reach the site\. Please try again\.$/ },
    { name: 'no answer', arrange: () => t.site.setFault('verify-otp', { drop: true }), code: () => t.site.otp, message: /\S/ },
  ];
  for (const c of cases) {
    t.site.reset();
    c.arrange();
    await openOverlay();
    await verify(t.site.url, c.code());
    assert.match(await errorText('vlt-add-otp-error'), c.message, c.name);
    const button = t.page.locator('#vlt-add-verify-btn');
    await assert.doesNotReject(button.and(t.page.locator(':enabled')).waitFor(), c.name);
    assert.equal(await button.textContent(), 'Verify Code', c.name);
    assert.equal(await t.page.locator('#vlt-add-step-2').isHidden(), true, c.name);
  }
});

test('step two: empty password, refused password, unreachable site', async () => {
  const cases = [
    { name: 'empty', password: () => '   ', message: 'Application Password is required.', requests: 0 },
    { name: 'refused', password: () => 'aaaa bbbb cccc dddd eeee ffff', message: 'Authentication failed. Check your Application Password.', requests: 1 },
    { name: 'server error', arrange: () => t.site.setFault('overview', { status: 500 }), password: () => t.site.password,
      message: 'Could not reach the site. Please try again.', requests: 1 },
    { name: 'no answer', arrange: () => t.site.setFault('overview', { drop: true }), password: () => t.site.password,
      message: 'Could not reach the site. Please try again.', requests: 1 },
  ];
  for (const c of cases) {
    t.site.reset();
    await reachStepTwo();
    c.arrange?.();
    await t.page.fill('#vlt-add-app-pass', c.password());
    await t.page.click('#vlt-add-confirm-btn');
    assert.equal(await errorText('vlt-add-error'), c.message, c.name);
    // A dropped connection may be retried once by the browser itself.
    assert.equal(t.site.requestsTo('overview').length > 0, c.requests > 0, c.name);
    assert.equal(await t.page.locator('#vlt-add-confirm-btn').textContent(), 'Connect', c.name);
    assert.equal(await t.page.locator('#vlt-add-confirm-btn').isEnabled(), true, c.name);
    assert.equal(await readStoredSites(t.page), null, `${c.name}: nothing stored`);
  }
});

test('Back keeps the typed fields; Cancel returns to the dashboard when a site is stored', async () => {
  await reachStepTwo();
  await t.page.click('#vlt-add-back-btn');
  await t.page.locator('#vlt-add-step-1:not([hidden])').waitFor();
  assert.equal(await t.page.inputValue('#vlt-add-site-url'), t.site.url);
  assert.equal(await t.page.locator('#vlt-add-verify-btn').textContent(), 'Verify Code');

  await openSite(t);
  await readKpis(t.page);
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('#vlt-site-menu-add-btn');
  await t.page.locator('#vlt-add-site:not([hidden])').waitFor();
  await t.page.click('#vlt-add-cancel-btn');
  await t.page.locator('#vlt-app:not([hidden])').waitFor();
  assert.equal(await visibleScreen(t.page), 'dashboard');
});

test('Enter in a field submits its step: the code in step 1, the password in step 2', async () => {
  await openOverlay();
  await t.page.fill('#vlt-add-site-url', t.site.url);
  await t.page.fill('#vlt-add-otp', t.site.otp);
  const verified = t.site.waitForRequest('verify-otp');
  await t.page.press('#vlt-add-otp', 'Enter');
  await verified;
  await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();

  await t.page.fill('#vlt-add-app-pass', t.site.password);
  await t.page.press('#vlt-add-app-pass', 'Enter');
  await readKpis(t.page);
  assert.equal(await visibleScreen(t.page), 'dashboard');
  assert.equal((await readStoredSites(t.page)).length, 1);
  assert.equal(t.site.requestsTo('verify-otp').length, 1, 'one Enter, one request');
});

test('connecting a further site from another view opens that site\'s Overview, as the first time', async () => {
  await openSite(t);
  await readKpis(t.page);
  await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
  await t.page.locator('#vlt-view-ai-chat:not([hidden])').waitFor();
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('#vlt-site-menu-add-btn');
  await t.page.fill('#vlt-add-site-url', second.url);
  await t.page.fill('#vlt-add-otp', second.otp);
  await t.page.click('#vlt-add-verify-btn');
  await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();
  await t.page.fill('#vlt-add-app-pass', second.password);
  second.clearRequests();
  const read = second.waitForRequest((r) => r.endpoint === 'overview' && r.query.period === '30d');
  await t.page.click('#vlt-add-confirm-btn');
  await read;
  await readKpis(t.page);
  assert.equal(await t.page.textContent('#vlt-view-title'), 'Overview');
  assert.equal(await t.page.locator('#vlt-view-ai-chat').isHidden(), true);
  assert.equal(await t.page.getAttribute('.vlt-nav-link[data-view="overview"]', 'aria-current'), 'page');
});
