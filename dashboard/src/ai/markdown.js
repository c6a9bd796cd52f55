// The markdown subset of chat messages over escaped text: code blocks and inline code are taken
// out first and put back as written (a piece inside another too), then bold, italic and lists. Pure: no DOM. The only tags in
// the output are the ones built here.
import { esc } from '../ui/format.js';

const CODE_STYLE = 'background:#f5f5f5;padding:2px 5px;border-radius:3px;font-size:12px;font-family:monospace;';
const PRE_STYLE = 'background:#f8f9fa;padding:10px;border-radius:6px;overflow-x:auto;font-size:12px;'
  + 'font-family:monospace;border:1px solid #e9ecef;margin:8px 0;';
const OL_STYLE = 'margin:6px 0;padding-left:18px;list-style:decimal;';
const UL_STYLE = 'margin:6px 0;padding-left:18px;list-style:disc;';

// A line is the text between two line feeds: `.` and `^`/`$` would also stop at \r and U+2028.
const BOLD = /\*\*([^\n]+?)\*\*/g;
const ITALIC = /\*([^\n]+?)\*/g;
const FENCE = '```';
const CHART_OPEN = 'chart\n';
const INLINE_CODE = /`([^`]+)`/g;
// Escaped text holds no "<", so "<n>" can stand for the nth piece of code until it is put back.
const HELD = /<(\d+)>/g;
const NUMBERED_ITEM = /^([ \t]*)\d+\. ([^\n]+)$/;
const BULLET_ITEM = /^([ \t]*)[-*+] ([^\n]+)$/;

const toListItem = (indent, body) => `<li style="margin-left:${12 * indent.length}px;">${body}</li>`;

// Items of one kind become <li>; each run of them is wrapped, the closing tag going to the
// start of the line after the run (so the run's last line feed stays inside the list).
function wrapListRuns(lines, taken, pattern, tag, style) {
  const mine = lines.map((line, i) => {
    if (taken[i]) return false;
    const m = pattern.exec(line);
    if (!m) return false;
    lines[i] = toListItem(m[1], m[2]);
    return true;
  });
  for (let i = 0; i < lines.length; i++) {
    if (!mine[i] || (i > 0 && mine[i - 1])) continue;
    lines[i] = `<${tag} style="${style}">${lines[i]}`;
    let end = i;
    while (end + 1 < lines.length && mine[end + 1]) end++;
    if (end + 1 < lines.length) lines[end + 1] = `</${tag}>${lines[end + 1]}`;
    else lines[end] += `</${tag}>`;
    i = end;
  }
  return mine;
}

// Each code block (three backticks to the next three, the chart fence "```chart" + line feed
// excepted) is replaced by its stand-in, in one pass: once a fence finds no closing one, no later
// fence can. -> the text with stand-ins.
function holdCodeBlocks(html, held) {
  let out = '';
  let at = 0;
  let from = 0;
  for (;;) {
    const open = html.indexOf(FENCE, from);
    if (open < 0) break;
    if (html.startsWith(CHART_OPEN, open + FENCE.length)) {
      from = open + 1;
      continue;
    }
    const close = html.indexOf(FENCE, open + FENCE.length);
    if (close < 0) break;
    out += html.slice(at, open) + hold(held, `<pre style="${PRE_STYLE}"><code>${html.slice(open + FENCE.length, close)}</code></pre>`);
    at = from = close + FENCE.length;
  }
  return out + html.slice(at);
}

function hold(held, markup) {
  held.push(markup.replace(/\n/g, '<br>'));
  return `<${held.length - 1}>`;
}

export function parseAiMarkdown(text) {
  const held = [];
  let html = holdCodeBlocks(esc(text == null ? '' : String(text)), held);
  html = html.replace(INLINE_CODE, (_, body) => hold(held, `<code style="${CODE_STYLE}">${body}</code>`));
  html = html.replace(BOLD, '<strong>$1</strong>');
  html = html.replace(ITALIC, '<em>$1</em>');
  const lines = html.split('\n');
  const numbered = wrapListRuns(lines, [], NUMBERED_ITEM, 'ol', OL_STYLE);
  wrapListRuns(lines, numbered, BULLET_ITEM, 'ul', UL_STYLE);
  return putBack(lines.join('<br>'), held);
}

// A piece can hold another (a code block inside inline code), so pieces are put back until none is
// left. A piece holds only pieces taken before it: as many rounds as pieces always suffice.
function putBack(html, held) {
  for (let round = 0; round <= held.length && /<\d+>/.test(html); round++) {
    html = html.replace(HELD, (_, n) => held[Number(n)]);
  }
  return html;
}
