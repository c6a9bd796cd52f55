// AI Chat after it has been drawn several times: only the drawing on screen acts, with the site and
// the model service the user sees now. Earlier drawings hold an earlier site's credentials and an
// earlier provider's key, so a click reaching them would send those where the user no longer is.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openDashboard, siteRecord, providerRecord, readStorage, chatKeyOf, answerText, startDemoSite,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 11 });
let other; // a second site, with a model service of its own

before(async () => { other = await startDemoSite({ seed: 12, today: '2026-12-01' }); });
after(async () => { await other?.close(); });

const chat = (page) => page.locator('#vlt-view-ai-chat');
const storedChat = async (page, site) => JSON.parse((await readStorage(page))[chatKeyOf(site)] ?? '[]');
// The five reads each question is grounded in (the snapshot reads 5 rows, a question 10).
const questionReads = (site) => site.requestsTo('ai/tool').filter((r) => r.body?.params?.limit === 10);

async function openChatOn(page, pageUrl, { sites, provider }) {
  await openDashboard(page, pageUrl, { sites, storage: { vlt_ai_provider: provider } });
  await page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  await openChatView(page);
}

async function openChatView(page) {
  await page.click('.vlt-nav-link[data-view="ai-chat"]');
  await chat(page).locator('.vlt-ai-chip').first().waitFor();
}

// Draws the chat again by each way a user does: the period, leaving and coming back.
async function redrawChat(page) {
  for (const period of ['7d', '90d']) {
    await page.selectOption('#vlt-period-select', period);
    await chat(page).locator('.vlt-ai-chip').first().waitFor();
  }
  await page.click('.vlt-nav-link[data-view="overview"]');
  await openChatView(page);
  await page.selectOption('#vlt-period-select', '30d');
  await chat(page).locator('.vlt-ai-chip').first().waitFor();
}

async function askChip(page) {
  await chat(page).locator('.vlt-ai-chip').first().click();
  await answerText(page, 2);
}

test('after five drawings one quick question is asked once and stored once', async () => {
  await openChatOn(t.page, t.pageUrl, { sites: [siteRecord(t.site)], provider: providerRecord(t.site) });
  await redrawChat(t.page);
  t.site.clearRequests();
  t.site.model.clearRequests();

  await askChip(t.page);
  assert.equal(questionReads(t.site).length, 5, 'one set of reads for the question');
  assert.equal(t.site.model.requestsTo('chat/completions').length, 1);
  const stored = await storedChat(t.page, t.site);
  assert.deepEqual(stored.map((r) => r.role), ['user', 'ai']);
  assert.equal(await chat(t.page).locator('.vlt-ai-msg-user').count(), 1);
});

test('after a site switch nothing is read from, or stored under, the site left', async () => {
  const sites = [siteRecord(t.site, { id: 'a', label: 'A' }), siteRecord(other, { id: 'b', label: 'B' })];
  await openChatOn(t.page, t.pageUrl, { sites, provider: providerRecord(t.site) });
  await redrawChat(t.page);
  await t.page.click('#vlt-switcher-btn');
  await t.page.click('.vlt-site-menu-item[data-id="b"]');
  await chat(t.page).locator('.vlt-ai-chip').first().waitFor();
  t.site.clearRequests();
  other.clearRequests();

  await askChip(t.page);
  assert.equal(questionReads(t.site).length, 0, 'no read of the site left');
  assert.equal(questionReads(other).length, 5);
  assert.match(questionReads(other)[0].headers.authorization, /^Basic /);
  assert.deepEqual(await storedChat(t.page, t.site), []);
  assert.deepEqual((await storedChat(t.page, other)).map((r) => r.role), ['user', 'ai']);
});

test('after moving to another model service nothing reaches the old one', async () => {
  await openChatOn(t.page, t.pageUrl, { sites: [siteRecord(t.site)], provider: providerRecord(t.site) });
  await redrawChat(t.page);
  await t.page.click('.vlt-nav-link[data-view="ai-settings"]');
  await t.page.selectOption('#vlt-ai-provider', 'custom');
  await t.page.fill('#vlt-ai-endpoint', other.model.endpoint);
  await t.page.selectOption('#vlt-ai-model', '__custom__');
  await t.page.fill('#vlt-ai-model-custom', 'veltrano-demo');
  await t.page.click('#vlt-ai-save');
  await t.page.locator('#vlt-ai-save', { hasText: 'Saved!' }).waitFor();
  await openChatView(t.page);
  t.site.model.clearRequests();
  other.model.clearRequests();

  await askChip(t.page);
  assert.equal(t.site.model.requestsTo('chat/completions').length, 0, 'the old service hears nothing');
  assert.equal(other.model.requestsTo('chat/completions').length, 1);
});
