// Marks the numbers of a rendered assistant answer that match no figure of the data sent for it.
// Works on the answer's text nodes only: the markup stays the markdown renderer's own.
import { checkNumbers, collectFigures, uncheckedTitle, formatUncheckedNote } from '../../ai/number-check.js';

// Elements that end a line of text; a number never runs across one.
const BREAKS = new Set(['BR', 'LI', 'OL', 'UL', 'P', 'DIV', 'PRE']);

// The answer's text as one string (a line feed at each break) and where each text node starts in it.
function readText(root) {
  const nodes = [];
  let text = '';
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) {
      nodes.push({ node, start: text.length });
      text += node.data;
    } else if (BREAKS.has(node.tagName)) {
      text += '\n';
    }
  }
  return { text, nodes };
}

function wrap(textNode, from, to) {
  const tail = textNode.splitText(from);
  tail.splitText(to - from);
  const mark = document.createElement('span');
  mark.className = 'vlt-ai-unchecked';
  mark.title = uncheckedTitle();
  tail.replaceWith(mark);
  mark.append(tail);
}

// body: the rendered answer; data: the site context sent with the question. -> the count unmarked.
export function markUncheckedNumbers(body, data) {
  const listCounts = [...body.querySelectorAll('ol, ul')].map((list) => list.querySelectorAll(':scope > li').length);
  const { text, nodes } = readText(body);
  const missing = checkNumbers(text, collectFigures(data), listCounts).filter((n) => !n.found);
  // Last first, so the offsets of the earlier ones still hold after each split.
  for (const n of [...missing].reverse()) {
    const at = nodes.findLast((x) => x.start <= n.start);
    if (at && n.end <= at.start + at.node.data.length) wrap(at.node, n.start - at.start, n.end - at.start);
  }
  if (missing.length) {
    const note = document.createElement('div');
    note.className = 'vlt-ai-unchecked-note';
    note.textContent = formatUncheckedNote(missing.length);
    body.after(note);
  }
  return missing.length;
}
