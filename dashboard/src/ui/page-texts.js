// Texts that stay on the page while the language changes: index.html's, and those of the parts
// made once (top bar menus, the shortcut list, the alerts panel). Such an element names its
// message in data-i18n (its content: text, or our own bare tags such as <strong>), data-i18n-label
// (aria-label) or data-i18n-title (title); translatePage() writes them all anew.
// The name is what t() takes: a key in the sources, its English text in the bundle (the page build
// writes both).
import { t, tHtml, language } from '../i18n/i18n.js';

const PARTS = [['i18n'], ['i18nLabel', 'aria-label'], ['i18nTitle', 'title']];

function translate(el) {
  for (const [name, attr] of PARTS) {
    const id = el.dataset[name];
    if (!id) continue;
    if (attr) el.setAttribute(attr, t(id));
    else {
      const markup = tHtml(id);
      if (el.innerHTML !== markup) el.innerHTML = markup;
    }
  }
  return el;
}

// Names `el`'s messages ({ i18n, i18nLabel, … }: as data-i18n* takes them) and writes them now.
export function nameTexts(el, names) {
  Object.assign(el.dataset, names);
  return translate(el);
}

// `root`: the whole page, or a part made before it joins the page.
export function translatePage(root = document) {
  if (root.dataset) translate(root);
  root.querySelectorAll('[data-i18n],[data-i18n-label],[data-i18n-title]').forEach(translate);
  document.documentElement.lang = language;
}
