// The one door to model providers: model discovery and chat completions over fetch.
// No DOM; fetch is handed in for tests and defaults to the platform's.
import { getModelsUrl, parseModelList } from './provider.js';
import { buildChatHeaders, pickAnswer, CHAT_TEXTS } from './chat-model.js';

// Local models on small machines can take minutes for 800 tokens; a dead server must not keep
// the question pending for ever.
export const CHAT_TIMEOUT_MS = 5 * 60 * 1000;
export const DISCOVERY_TIMEOUT_MS = 15 * 1000;

// One signal for the request and the reading of its body; `ms` of 0 means no limit.
function startTimeLimit(ms) {
  const controller = new AbortController();
  const timer = ms > 0 && Number.isFinite(ms) ? setTimeout(() => controller.abort(), ms) : null;
  return { signal: controller.signal, stop: () => clearTimeout(timer) };
}

function sameOrigin(a, b) {
  try {
    return new URL(a).origin === new URL(b).origin;
  } catch {
    return false;
  }
}

// With a key attached, a redirect is refused rather than followed, so the key cannot be carried
// to an address the user did not configure.
const redirectFor = (headers) => (headers.Authorization ? 'error' : 'follow');

// -> promise of model names; never rejects (any failure gives []). Ollama inside the desktop shell
// is asked through `detectLocal` (the bridge) and no request is sent.
export async function fetchAvailableModels(endpoint, providerKey, apiKey, options = {}) {
  const { fetch: fetchFn = globalThis.fetch, isDesktop = false, detectLocal, timeoutMs = DISCOVERY_TIMEOUT_MS } = options;
  if (providerKey === 'ollama' && isDesktop) {
    try {
      return await detectLocal();
    } catch {
      return [];
    }
  }
  const url = getModelsUrl(endpoint);
  if (!url) return [];
  const headers = {};
  if (apiKey && sameOrigin(url, endpoint)) headers.Authorization = `Bearer ${apiKey}`;
  const limit = startTimeLimit(timeoutMs);
  try {
    const res = await fetchFn(url, { method: 'GET', headers, redirect: redirectFor(headers), signal: limit.signal });
    if (!res.ok) return [];
    return parseModelList(await res.json());
  } catch {
    return [];
  } finally {
    limit.stop();
  }
}

// -> promise of { text, kind }; never rejects. kind: 'answer', 'error' (the provider's message),
// 'empty' (no answer in the reply) or 'connection' (no reply, a reply that is not JSON, or the
// time limit ran out). Every kind is shown and stored; only 'connection' is never spoken.
export async function requestChatAnswer({ endpoint, apiKey, body }, options = {}) {
  const { fetch: fetchFn = globalThis.fetch, timeoutMs = CHAT_TIMEOUT_MS } = options;
  const headers = buildChatHeaders(apiKey);
  const limit = startTimeLimit(timeoutMs);
  try {
    const res = await fetchFn(endpoint, {
      method: 'POST', headers, body: JSON.stringify(body), redirect: redirectFor(headers), signal: limit.signal,
    });
    // The status decides first whether choices may count as an answer; the body is JSON or nothing.
    const text = await res.text();
    return pickAnswer(JSON.parse(text), res.ok);
  } catch {
    return { text: CHAT_TEXTS.connectionError, kind: 'connection' };
  } finally {
    limit.stop();
  }
}
