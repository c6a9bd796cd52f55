// The chat's ai/tool summaries with an offline copy: a good answer is stored as the views' reads
// are, and when the site gives none the stored answer stands in, with the time it was stored.
import { buildApiUrl } from './api-url.js';
import { postAiTool, isSiteTrouble } from './api.js';
import { dcSet, storedEntry } from './cached-reads.js';

// A POST has no URL of its own to key its copy by; tool and parameters make one, under the site's
// REST path so eviction counts it with the site.
const copyUrl = (siteUrl, body) => buildApiUrl(siteUrl, 'ai/tool', { tool: body.tool, ...body.params });
const accepted = (answer) => !!answer && answer.ok === true && !!answer.data && typeof answer.data === 'object';

async function readTool(siteUrl, headers, body) {
  const url = copyUrl(siteUrl, body);
  try {
    const answer = await postAiTool(siteUrl, headers, body);
    if (accepted(answer)) dcSet(url, answer);
    return { answer };
  } catch (err) {
    const copy = isSiteTrouble(err) ? storedEntry(url) : undefined;
    if (!copy) throw err;
    return { answer: copy.data, storedAt: copy.ts };
  }
}

// -> { bodies, storedAt }: the answers in request order; `storedAt` is undefined when the site gave
// them all, else the time of the oldest stored copy used (null when a copy has no readable time).
// Rejects as the site did when an answer is missing and nothing is stored for it.
export async function readAiTools(siteUrl, headers, requests) {
  const results = await Promise.all(requests.map((body) => readTool(siteUrl, headers, body)));
  let storedAt;
  for (const r of results) {
    if (!('storedAt' in r)) continue;
    if (r.storedAt === null || storedAt === null) storedAt = null;
    else storedAt = storedAt === undefined ? r.storedAt : Math.min(storedAt, r.storedAt);
  }
  return { bodies: results.map((r) => r.answer), storedAt };
}
