// The markdown subset of chat messages, as a fixed chain of replacements over escaped text.
// Pure: no DOM. The only tags in the output are the ones built here.
import { esc } from '../ui/format.js';

const CODE_STYLE = 'background:#f5f5f5;padding:2px 5px;border-radius:3px;font-size:12px;font-family:monospace;';
const PRE_STYLE = 'background:#f8f9fa;padding:10px;border-radius:6px;overflow-x:auto;font-size:12px;'
  + 'font-family:monospace;border:1px solid #e9ecef;margin:8px 0;';
const OL_STYLE = 'margin:6px 0;padding-left:18px;list-style:decimal;';
const UL_STYLE = 'margin:6px 0;padding-left:18px;list-style:disc;';

// A line is the text between two line feeds: `.` and `^`/`$` would also stop at \r and U+2028.
const BOLD = /\*\*([^\n]+?)\*\*/g;
const ITALIC = /\*([^\n]+?)\*/g;
const CODE_BLOCK = /```(?!chart\n)([\s\S]*?)```/g;
const INLINE_CODE = /`([^`]+)`/g;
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

export function parseAiMarkdown(text) {
  let html = esc(text == null ? '' : String(text));
  html = html.replace(BOLD, '<strong>$1</strong>');
  html = html.replace(ITALIC, '<em>$1</em>');
  html = html.replace(CODE_BLOCK, (_, body) => `<pre style="${PRE_STYLE}"><code>${body.replace(/</g, '&lt;')}</code></pre>`);
  html = html.replace(INLINE_CODE, `<code style="${CODE_STYLE}">$1</code>`);
  const lines = html.split('\n');
  const numbered = wrapListRuns(lines, [], NUMBERED_ITEM, 'ol', OL_STYLE);
  wrapListRuns(lines, numbered, BULLET_ITEM, 'ul', UL_STYLE);
  return lines.join('<br>');
}
