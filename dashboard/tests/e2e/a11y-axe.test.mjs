// axe-core finds no serious or critical fault in either theme: every view of the view table with
// data, empty and failed, the welcome screen, the add-site dialog at both steps, the banners,
// the menus, the shortcut list, the drawer, the chat with answers, and the AI views without a
// provider, without models and with a key the provider refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appendFileSync } from 'node:fs';
import { VIEWS } from '../../src/views/index.js';
import {
  useDashboard, openSite, openDashboard, openView, openChat, providerRecord, ask, answerText, siteRecord, fakeKeyring,
} from './helpers/index.mjs';
import { axeFindings, describeFindings } from './helpers/axe.mjs';

// Reduced motion: a colour caught half-way through its transition (a button coming back from
// disabled) is not the page's; at rest both settings give the same colours.
const t = useDashboard({ seed: 5, shop: true, synced: true, context: { bypassCSP: true, reducedMotion: 'reduce' } });

const THEMES = ['light', 'dark'];
// The frame around the views is the same in every state: with data the whole page is checked,
// empty and failed only the view itself.
const STATES = {
  'with data': { arrange: () => {}, whole: true },
  empty: { arrange: (site) => site.setEmpty(true) },
  failed: { arrange: (site) => site.setFault('*', { status: 500 }) },
};

// The desktop shell's files beside the page: the bundle lists, the builds they hold, its update manifest.
async function serveShellFiles(list) {
  const files = { '/versions.json': list, '/same-build.json': list.map((v) => `/v/${v}/stable/`), '/dist/update.json': { version: '9.0.0' } };
  for (const [path, body] of Object.entries(files)) {
    await t.context.route(new URL(path, t.pageUrl).href, (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(body) }));
  }
}

// Set VLT_AXE_LOG to a file to keep every finding as JSON lines (the before/after counts come from it).
function check(findings) {
  if (process.env.VLT_AXE_LOG) for (const f of findings) appendFileSync(process.env.VLT_AXE_LOG, JSON.stringify(f) + '\n');
  assert.deepEqual(findings.map((f) => `${f.where}: ${f.rule}`), [], describeFindings(findings));
}

// A view is drawn when the overlay is gone and no part of it still says "Loading…".
async function settle(name) {
  await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
  await t.page.waitForFunction((id) => {
    const box = document.getElementById(id);
    return box && !box.hidden && box.children.length > 0 && !/Loading…|Loading\.\.\./.test(box.textContent);
  }, `vlt-view-${name}`);
}

for (const theme of THEMES) {
  for (const [state, { arrange, whole }] of Object.entries(STATES)) {
    test(`${theme}, ${state}: every view`, async () => {
      arrange(t.site);
      await openSite(t, { vlt_theme: theme, vlt_ai_provider: providerRecord(t.site) });
      await t.page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
      const findings = [];
      for (const name of Object.keys(VIEWS)) {
        await t.page.click(`.vlt-nav-link[data-view="${name}"]`);
        await settle(name);
        const scope = whole ? undefined : `#vlt-view-${name}`;
        findings.push(...await axeFindings(t.page, `${theme}/${state}/${name}`, { scope }));
      }
      check(findings);
    });
  }

  test(`${theme}: welcome screen and the add-site dialog at both steps, with their errors`, async () => {
    await openDashboard(t.page, t.pageUrl, { storage: { vlt_theme: theme } });
    await t.page.locator('#vlt-login:not([hidden])').waitFor();
    const findings = await axeFindings(t.page, `${theme}/welcome`);
    await t.page.click('#vlt-get-started-btn');
    await t.page.fill('#vlt-add-site-url', t.site.url);
    await t.page.fill('#vlt-add-otp', '000000');
    await t.page.click('#vlt-add-verify-btn');
    await t.page.locator('#vlt-add-otp-error:not([hidden])').waitFor();
    await t.page.locator('#vlt-add-verify-btn:enabled').waitFor(); // the error comes a moment before the button is back
    findings.push(...await axeFindings(t.page, `${theme}/add-site step 1`));
    await t.page.fill('#vlt-add-otp', t.site.otp);
    await t.page.click('#vlt-add-verify-btn');
    await t.page.locator('#vlt-add-step-2:not([hidden])').waitFor();
    await t.page.fill('#vlt-add-app-pass', 'wrong password');
    await t.page.click('#vlt-add-confirm-btn');
    await t.page.locator('#vlt-add-error:not([hidden])').waitFor();
    await t.page.locator('#vlt-add-confirm-btn:enabled').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/add-site step 2`));
    check(findings);
  });

  test(`${theme}: menus, shortcut list, custom dates, banners and the drawer`, async () => {
    await openSite(t, { vlt_theme: theme });
    await settle('overview');
    const findings = [];
    const open = [
      ['site menu', '#vlt-switcher-btn', '#vlt-site-menu'],
      ['theme menu', '#vlt-theme-btn', '#vlt-theme-menu'],
      ['compare menu', '#vlt-compare-btn', '#vlt-compare-menu'],
      ['shortcut list', '#vlt-shortcuts-btn', '#vlt-shortcuts'],
    ];
    for (const [where, button, box] of open) {
      await t.page.click(button);
      await t.page.locator(`${box}:not([hidden])`).waitFor();
      findings.push(...await axeFindings(t.page, `${theme}/${where}`));
      await t.page.keyboard.press('Escape');
      await t.page.locator(box).waitFor({ state: 'hidden' });
    }
    await t.page.selectOption('#vlt-period-select', 'custom');
    await t.page.locator('#vlt-custom-dates:not([hidden])').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/custom dates`));

    await t.page.selectOption('#vlt-period-select', '7d');
    await settle('overview');
    t.site.setFault('*', { drop: true });
    await t.page.selectOption('#vlt-period-select', '30d');
    await t.page.locator('#vlt-banner-site-down:not([hidden])').waitFor();
    await settle('overview');
    findings.push(...await axeFindings(t.page, `${theme}/site-down banner`));
    await t.context.setOffline(true);
    await t.page.selectOption('#vlt-period-select', '90d');
    await t.page.locator('#vlt-banner-offline:not([hidden])').waitFor();
    await settle('overview');
    findings.push(...await axeFindings(t.page, `${theme}/offline banner`));
    await t.context.setOffline(false);

    await t.page.setViewportSize({ width: 600, height: 800 });
    await t.page.click('#vlt-menu-toggle');
    await t.page.locator('#vlt-nav.vlt-nav-open').waitFor();
    // The drawer is checked once it is shown, not while it slides in.
    await t.page.locator('#vlt-switcher-btn').waitFor({ state: 'visible' });
    findings.push(...await axeFindings(t.page, `${theme}/drawer`));
    check(findings);
  });

  test(`${theme}: the chat with a chart answer and a table answer`, async () => {
    const view = await openChat(t, providerRecord(t.site), { vlt_theme: theme });
    await view.locator('.vlt-ai-chip', { hasText: 'Pageviews chart' }).click();
    await answerText(t.page, 2);
    const id = await view.locator('.vlt-ai-msg-ai canvas').first().getAttribute('id');
    await t.page.waitForFunction((cid) => window.Chart.getChart(cid), id);
    await view.locator('.vlt-ai-chip', { hasText: 'Top pages' }).click();
    await answerText(t.page, 3);
    check(await axeFindings(t.page, `${theme}/chat answers`));
  });

  test(`${theme}: AI Settings and AI Chat with no provider, no models and a refused key`, async () => {
    await t.context.route('https://api.openai.com/**', (route) => route.abort()); // no outside network
    const settings = await openView(t, 'ai-settings', { storage: { vlt_theme: theme } });
    const status = settings.locator('#vlt-ai-model-status');
    // A remote service without a key is asked for its models only on Refresh.
    await status.getByText('Press Refresh to ask the provider for its models.').waitFor();
    const findings = await axeFindings(t.page, `${theme}/ai-settings, no provider`);
    await t.page.click('#vlt-ai-refresh-models');
    await status.getByText('No models discovered. Using defaults.').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/ai-settings, no provider and no models`));
    await t.page.click('.vlt-nav-link[data-view="ai-chat"]');
    const chat = t.page.locator('#vlt-view-ai-chat');
    await chat.getByText('AI provider not configured.').waitFor();
    await chat.locator('#vlt-ai-insights:not(:has-text("Loading"))').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/ai-chat, no provider`));

    t.site.model.setFault('*', { status: 401 });
    await openChat(t, providerRecord(t.site, { apiKey: 'sk-refused' }), { vlt_theme: theme });
    assert.equal(await ask(t.page, 'What is my traffic overview?', 2), 'Incorrect API key provided.');
    findings.push(...await axeFindings(t.page, `${theme}/ai-chat, a refused key`));
    await t.page.click('.vlt-nav-link[data-view="ai-settings"]');
    await t.page.click('#vlt-ai-refresh-models');
    await status.getByText('No models discovered. Using defaults.').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/ai-settings, a refused key`));
    check(findings);
  });

  test(`${theme}: the desktop's banners: no keyring, a newer desktop app, a release kept back, a password unread`, async () => {
    const keyring = await fakeKeyring(t.context, { fail: { secret_set: { error: 'No keyring is available.', code: 'no_keyring' }, secret_get: { error: 'No keyring is available.', code: 'no_keyring' } } });
    await serveShellFiles(['2.4.21', '2.4.26']);
    t.site.reset({ version: '3.0.0' });
    await openSite(t, { vlt_theme: theme });
    await t.page.locator('#vlt-keyring-notice').waitFor();
    await t.page.locator('#vlt-desktop-update-banner').waitFor();
    await settle('overview');
    const findings = await axeFindings(t.page, `${theme}/no keyring and update banners`);

    // A password kept in a locked keyring: the older release is not opened, the site asks for it.
    keyring.fail = { secret_get: 'The keyring is locked.' };
    t.site.reset({ version: '2.4.21' });
    await openDashboard(t.page, t.pageUrl, {
      sites: [siteRecord(t.site, { credentials: '', credentialsIn: 'keyring' })], storage: { vlt_theme: theme },
    });
    await t.page.locator('#vlt-release-kept-banner').waitFor();
    await t.page.locator('#vlt-secret-recovery').waitFor();
    findings.push(...await axeFindings(t.page, `${theme}/release kept banner, password unread`));
    check(findings);
  });
}
