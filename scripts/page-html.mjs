// Writes the page's HTML files from the template dashboard/static/index.html: the sidebar entries and
// the view containers from the view table, and each environment variant from its table of edits.
// Pure text in, text out, so the unit tests check exactly what the build writes.

const NAV_MARK = /^([ \t]*)<!-- vlt:nav-links -->$/m;
const VIEWS_MARK = /^([ \t]*)<!-- vlt:view-containers -->$/m;

const escAttr = (text) => String(text).replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

function fillMark(html, mark, lines) {
  const m = mark.exec(html);
  if (!m) throw new Error(`index.html has no ${mark.source.replace(/^.*<!-- | -->.*$/g, '')} marker`);
  return html.slice(0, m.index) + lines.map((line) => m[1] + line).join('\n') + html.slice(m.index + m[0].length);
}

// views: [[id, { label }], …] in sidebar order; the first is the one shown at start.
export function fillViews(template, views) {
  const nav = views.map(([id, view], i) =>
    `<li><a href="#" class="vlt-nav-link${i === 0 ? ' vlt-active' : ''}"${i === 0 ? ' aria-current="page"' : ''} data-view="${escAttr(id)}">${escAttr(view.label)}</a></li>`);
  const containers = views.map(([id], i) =>
    `<div id="vlt-view-${escAttr(id)}" class="vlt-view${i === 0 ? ' vlt-active"' : '" hidden'}></div>`);
  return fillMark(fillMark(template, NAV_MARK, nav), VIEWS_MARK, containers);
}

function applyEdit(html, [find, replacement], file) {
  const hits = typeof find === 'string'
    ? html.split(find).length - 1
    : (html.match(new RegExp(find.source, find.flags.includes('g') ? find.flags : find.flags + 'g')) || []).length;
  if (hits !== 1) throw new Error(`${file}: ${JSON.stringify(String(find))} found ${hits} times in index.html, not once`);
  return html.replace(find, () => replacement);
}

// -> { 'index.html': text, 'index-dev.html': text, … }
export function buildPages(template, viewTable, variants) {
  const views = Object.entries(viewTable);
  const pages = { 'index.html': fillViews(template, views) };
  for (const [file, { omitViews = [], edits }] of Object.entries(variants)) {
    const html = fillViews(template, views.filter(([id]) => !omitViews.includes(id)));
    pages[file] = edits.reduce((text, edit) => applyEdit(text, edit, file), html);
  }
  return pages;
}
