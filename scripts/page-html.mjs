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

// views: [[id, { label }], …] in sidebar order; startView: the id of the one shown at start.
export function fillViews(template, views, startView) {
  if (!views.some(([id]) => id === startView)) throw new Error(`the start view ${startView} is not in the view table`);
  const nav = views.map(([id, view]) =>
    `<li><a href="#" class="vlt-nav-link${id === startView ? ' vlt-active' : ''}"${id === startView ? ' aria-current="page"' : ''} data-view="${escAttr(id)}">${escAttr(view.label)}</a></li>`);
  const containers = views.map(([id]) =>
    `<div id="vlt-view-${escAttr(id)}" class="vlt-view${id === startView ? ' vlt-active"' : '" hidden'}></div>`);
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
export function buildPages(template, viewTable, variants, startView) {
  const views = Object.entries(viewTable);
  const pages = { 'index.html': fillViews(template, views, startView) };
  for (const [file, { omitViews = [], edits }] of Object.entries(variants)) {
    const html = fillViews(template, views.filter(([id]) => !omitViews.includes(id)), startView);
    pages[file] = edits.reduce((text, edit) => applyEdit(text, edit, file), html);
  }
  return pages;
}
