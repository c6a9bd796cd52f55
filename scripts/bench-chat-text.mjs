#!/usr/bin/env node
// Times the chat's text parsers on hostile answers from 40 KB to 1 MB: chart blocks that open and
// never close, code fences, and stars and backticks without their pair. Each time
// is the best of three runs of one message as AI Chat draws it (chart blocks found and taken out,
// then the markdown subset) and as Copy and Read take it. Growth must be linear: the time per KB
// stays about the same from row to row.
//   node scripts/bench-chat-text.mjs [--sizes 40,80,160,320,640,1024]   (sizes in KB)
import { performance } from 'node:perf_hooks';
import { extractChartBlocks, toCopyText, toReadAloudText } from '../dashboard/src/ai/chart-blocks.js';
import { parseAiMarkdown } from '../dashboard/src/ai/markdown.js';

const arg = process.argv.indexOf('--sizes');
const sizes = (arg > 0 ? process.argv[arg + 1] : '40,80,160,320,640,1024').split(',').map(Number);

const INPUTS = {
  'open chart blocks': '```chart\nx',
  'code fences': '```\nx = a * b ',
  'lone stars and backticks': '*a `b **c ',
};

function draw(text) {
  const { text: display } = extractChartBlocks(text);
  parseAiMarkdown(display);
  toCopyText(text);
  toReadAloudText(text);
}

function best(fn, runs = 3) {
  let min = Infinity;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    fn();
    min = Math.min(min, performance.now() - start);
  }
  return min;
}

console.log('input'.padEnd(26) + 'size'.padStart(8) + 'ms'.padStart(10) + 'ms/KB'.padStart(10));
for (const [name, unit] of Object.entries(INPUTS)) {
  for (const kb of sizes) {
    const text = unit.repeat(Math.ceil((kb * 1024) / unit.length)).slice(0, kb * 1024);
    const ms = best(() => draw(text));
    console.log(name.padEnd(26) + `${kb} KB`.padStart(8) + ms.toFixed(1).padStart(10) + (ms / kb).toFixed(3).padStart(10));
  }
}
