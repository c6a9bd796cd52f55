// The AI chat on the fixture's stand-in site, talking to the site's stand-in model service.
import { openView } from './views.mjs';

export const chatKeyOf = (site) => 'vlt_chat_' + site.url.replace(/[^A-Za-z0-9]/g, '_');

export function providerRecord(site, extra = {}) {
  return { endpoint: site.model.endpoint, apiKey: '', model: 'veltrano-demo', ...extra };
}

// Opens AI Chat with this provider record (null: none) and other keys stored.
export function openChat(t, record = providerRecord(t.site), storage = {}) {
  return openView(t, 'ai-chat', { storage: record ? { vlt_ai_provider: record, ...storage } : storage });
}

// Types a question and sends it with Enter; resolves with the text of the nth assistant bubble
// (counted from 1 over the whole area) once it is there.
export async function ask(page, question, nthAnswer) {
  await page.fill('#vlt-ai-input', question);
  await page.press('#vlt-ai-input', 'Enter');
  return answerText(page, nthAnswer);
}

export async function answerText(page, nth) {
  const bubble = page.locator('#vlt-ai-messages .vlt-ai-msg-ai .vlt-ai-bubble').nth(nth - 1);
  await bubble.waitFor();
  return bubble.locator('> div').first().textContent();
}
