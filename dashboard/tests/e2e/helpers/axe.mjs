// axe-core over the page as it stands: the blocking findings (impact serious or critical).
// The page's content policy admits no inline script, so the context must be opened with bypassCSP.
import { createRequire } from 'node:module';

const AXE_PATH = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const BLOCKING = new Set(['serious', 'critical']);

// -> [{ where, rule, impact, help, targets: ['css selector', …] }]; `scope`: a selector to check
// instead of the whole document.
export async function axeFindings(page, where, { scope } = {}) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE_PATH });
  // Two frames, so style changes just made (a button enabled again ends its transition) are drawn.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const { violations } = await page.evaluate((sel) => window.axe.run(sel ? { include: [sel] } : document, { resultTypes: ['violations'] }), scope);
  return violations.filter((v) => BLOCKING.has(v.impact)).map((v) => ({
    where,
    rule: v.id,
    impact: v.impact,
    help: v.help,
    targets: v.nodes.map((n) => n.target.join(' ') + (n.any[0]?.message ? ` (${n.any[0].message})` : '')),
  }));
}

// Readable list for an assertion message: one line per finding and its elements.
export function describeFindings(findings) {
  return findings.map((f) => `${f.where}: ${f.rule} (${f.impact}) ${f.help}\n    ${f.targets.join('\n    ')}`).join('\n');
}
