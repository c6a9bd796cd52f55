import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseAiMarkdown } from '../../../src/ai/markdown.js';

const CODE = '<code style="background:#f5f5f5;padding:2px 5px;border-radius:3px;font-size:12px;font-family:monospace;">';
const PRE = '<pre style="background:#f8f9fa;padding:10px;border-radius:6px;overflow-x:auto;font-size:12px;font-family:monospace;border:1px solid #e9ecef;margin:8px 0;"><code>';
const OL = '<ol style="margin:6px 0;padding-left:18px;list-style:decimal;">';
const UL = '<ul style="margin:6px 0;padding-left:18px;list-style:disc;">';
const li = (text, px = 0) => `<li style="margin-left:${px}px;">${text}</li>`;

const each = (cases) => {
  for (const [input, want, name] of cases) assert.equal(parseAiMarkdown(input), want, name);
};

test('escaping comes first and nothing else is interpreted', () => {
  each([
    ['', '', 'empty text'],
    ['a<b>c', 'a&lt;b&gt;c', 'markup shown literally'],
    ['Tom & "Jerry"', 'Tom &amp; &quot;Jerry&quot;'],
    ['0', '0', 'a lone zero is still text'],
    ['# Heading\n> quote\n[link](http://x)\n![img](y)\n---\n_under_', '# Heading<br>&gt; quote<br>[link](http://x)<br>![img](y)<br>---<br>_under_', 'headings, links, quotes, rules, underscores stay plain'],
    ['| a | b |', '| a | b |', 'tables stay plain'],
  ]);
});

test('bold and italic stay on one line and take the shortest run', () => {
  each([
    ['**a** and **b**', '<strong>a</strong> and <strong>b</strong>'],
    ['*a* and *b*', '<em>a</em> and <em>b</em>'],
    ['***x***', '<strong><em>x</strong></em>', 'bold takes "**", "*x", "**"; the leftover stars make the (misnested) italic'],
    ['**a\nb**', '**a<br>b**', 'bold does not cross lines'],
    ['*a\nb*', '*a<br>b*', 'italic does not cross lines'],
    ['****', '<em>*</em>*', 'too short for bold; italic takes a star as its text'],
    ['**', '**', 'nothing between the stars'],
    ['2 * 3 * 4', '2 <em> 3 </em> 4', 'stars around spaces are still italic'],
    ['* item *emph*', '<em> item </em>emph*', 'italic runs before bullets'],
    ['a\r\nb**c\rd**', 'a\r<br>b<strong>c\rd</strong>', 'a carriage return is an ordinary character'],
  ]);
});

test('code blocks: across lines, language word kept', () => {
  each([
    ['```js\nlet a = 1;\n```', `${PRE}js<br>let a = 1;<br></code></pre>`, 'language name is the first line'],
    ['```x<y```', `${PRE}x&lt;y</code></pre>`],
    ['```a``` b ```c```', `${PRE}a</code></pre> b ${PRE}c</code></pre>`, 'shortest run, twice'],
    ['```\nno end', `\`\`\`<br>no end`, 'unclosed fence stays text'],
    ['```chart\n{"a":1}```', `\`\`${CODE}chart<br>{&quot;a&quot;:1}</code>\`\``, 'a chart fence is not a code block; the inner backticks become inline code'],
  ]);
});

test('code blocks and inline code are shown as written: nothing inside them is formatted', () => {
  each([
    ['```\nx = a * b * c\n```', `${PRE}<br>x = a * b * c<br></code></pre>`, 'stars of a product'],
    ['```\n**b**\n```', `${PRE}<br>**b**<br></code></pre>`, 'bold markers'],
    ['```\n- a\n1. b\n```', `${PRE}<br>- a<br>1. b<br></code></pre>`, 'list markers'],
    ['```a `b` c```', `${PRE}a \`b\` c</code></pre>`, 'backticks inside a block'],
    ['`a * b * c` and *d*', `${CODE}a * b * c</code> and <em>d</em>`, 'inline code, italic beside it'],
    ['**see `x**y`**', `<strong>see ${CODE}x**y</code></strong>`, 'bold around inline code'],
    ['- `*p*`', `${UL}${li(`${CODE}*p*</code>`)}</ul>`, 'inline code in a list item'],
    ['<0> `a` <1>', `&lt;0&gt; ${CODE}a</code> &lt;1&gt;`, 'text that looks like a stand-in stays text'],
  ]);
});

test('inline code: any characters but a backtick, line feeds included', () => {
  each([
    ['use `npm ci` now', `use ${CODE}npm ci</code> now`],
    ['a `b\nc` d', `a ${CODE}b<br>c</code> d`, 'two backticks on different lines'],
    ['``', '``', 'needs at least one character'],
    ['`<script>`', `${CODE}&lt;script&gt;</code>`],
  ]);
});

test('lists: runs wrapped once, indentation 12 px per space or tab, line feeds kept inside', () => {
  each([
    ['1. one\n2. two\n\n- a\n- b', `${OL}${li('one')}<br>${li('two')}<br></ol><br>${UL}${li('a')}<br>${li('b')}</ul>`,
      'numbered list, line break, bullet list'],
    ['1. one\n- b', `${OL}${li('one')}<br></ol>- b`, 'bullet right after a numbered list is not an item'],
    ['- a\n1. one', `${UL}${li('a')}<br></ul>${OL}${li('one')}</ol>`, 'numbered right after bullets is'],
    ['  - nested', `${UL}${li('nested', 24)}</ul>`],
    ['\t* tab\n + plus', `${UL}${li('tab', 12)}<br>${li('plus', 12)}</ul>`, 'tabs and spaces count one each; * and + are bullets'],
    ['10. ten\n   3. three', `${OL}${li('ten')}<br>${li('three', 36)}</ol>`],
    ['- \n-x\n1.x\n1. ', '- <br>-x<br>1.x<br>1. ', 'marker, one space and at least one character are required'],
    ['-  two spaces', `${UL}${li(' two spaces')}</ul>`, 'the text after the first space is kept whole'],
    ['text\n- a\n\n- b', `text<br>${UL}${li('a')}<br></ul><br>${UL}${li('b')}</ul>`, 'an empty line ends a run'],
    ['1. **bold** `c`', `${OL}${li(`<strong>bold</strong> ${CODE}c</code>`)}</ol>`, 'items hold inline markup'],
    ['1. one\n', `${OL}${li('one')}<br></ol>`, 'the last line feed stays in the list'],
  ]);
});

test('hostile text never yields a tag of its own', () => {
  const hostile = [
    '<img src=x onerror=alert(1)>',
    '**<script>alert(1)</script>**',
    '`</code><script>x</script>`',
    '```\n</code></pre><iframe src="javascript:alert(1)">\n```',
    '- <a href="javascript:alert(1)">x</a>',
    '1. "><svg onload=alert(1)>',
    '<<script>script>alert(1)<</script>/script>',
    '&lt;b&gt; already escaped',
  ];
  const allowed = /^<\/?(strong|em|code|pre|li|ol|ul|br)( style="[^"<>]*")?>$/;
  for (const text of hostile) {
    const html = parseAiMarkdown(text);
    for (const tag of html.match(/<[^>]*>/g) || []) assert.match(tag, allowed, `${text} -> ${html}`);
    assert.ok(!/<(script|img|iframe|svg|a)\b/i.test(html), html);
  }
  assert.equal(parseAiMarkdown('&lt;b&gt;'), '&amp;lt;b&amp;gt;', 'entities are escaped again, not decoded');
});

test('absent text gives the empty string', () => {
  assert.equal(parseAiMarkdown(undefined), '');
  assert.equal(parseAiMarkdown(null), '');
});

test('a code block inside inline code is put back whole', () => {
  each([
    ['a `b ```code``` c` d', `a ${CODE}b ${PRE}code</code></pre> c</code> d`],
  ]);
});

// Text as a reader sees it: tags gone, line breaks back, entities read.
const shown = (html) => html.replace(/<br>/g, '\n').replace(/<[^>]*>/g, '')
  .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
// A fixed-seed generator (mulberry32), so a failure names an input that comes back.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let x = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    x = (x + Math.imul(x ^ (x >>> 7), 61 | x)) ^ x;
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
}
// Words, spaces, line feeds, markup-looking text and the stand-in's own shape, between backticks
// single and tripled: code spans and blocks inside each other, closed or not.
const PIECES = ['a', 'bc', ' ', '\n', '`', '`', '```', '```', '<0>', '<1>', '&', '"', 'x`y', '```\n'];

test('nested code spans and blocks: no character of the answer is lost (2,000 generated answers)', () => {
  const next = random(20270104);
  for (let i = 0; i < 2000; i++) {
    let input = '';
    const length = 1 + Math.floor(next() * 24);
    for (let j = 0; j < length; j++) input += PIECES[Math.floor(next() * PIECES.length)];
    const out = parseAiMarkdown(input);
    assert.equal(shown(out).replace(/`/g, ''), input.replace(/`/g, ''), JSON.stringify(input));
  }
});
