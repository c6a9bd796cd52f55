// ai/tool: short summaries for the AI chat, built from the same reports as the views.
import { overview, pages, referrers } from './traffic.mjs';
import { audience, behavior } from './visitors.mjs';

const TOOLS = {
  overview: (ctx) => overview(ctx),
  pages: (ctx) => pages(ctx).pages,
  referrers: (ctx) => referrers(ctx).referrers,
  audience: (ctx, limit) => {
    const a = audience(ctx);
    return {
      browser_labels: a.by_browser.slice(0, limit),
      os_labels: a.by_os.slice(0, limit),
      viewport_labels: a.by_viewport.slice(0, limit),
      language_labels: a.by_language.slice(0, limit),
    };
  },
  behavior: (ctx) => behavior(ctx),
};

export const AI_TOOLS = Object.keys(TOOLS);

export function runTool(ctx, tool, limit) {
  return TOOLS[tool](ctx, limit);
}
