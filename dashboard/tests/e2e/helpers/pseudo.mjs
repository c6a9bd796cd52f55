// A pseudo-language for finding texts that are not messages and layouts that do not stretch: every
// English message wrapped in ⟦ ⟧ and lengthened by 40 %, served as the German catalog, so the page
// also writes its figures in German. Whatever shows outside the brackets did not come from the
// catalog.
import EN from '../../../src/i18n/messages/en.js';
import { PAGE_LANGUAGES, namedKeys, toPageCatalog } from '../../../../scripts/i18n-build.mjs';

const catalogs = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../../../src/i18n/messages/${lang}.js`)).default])));
// The bundle looks messages up as the page build names them, which depends on every catalog.
const named = namedKeys(EN, catalogs);

// Markup and placeholders are kept; the words get 40 % more room.
function stretch(text) {
  const words = text.replace(/<[^>]*>|\{\w+\}/g, '');
  const extra = Math.ceil(words.length * 0.4);
  return `⟦${text}${extra ? ` ${'~'.repeat(Math.max(1, extra - 1))}` : ''}⟧`;
}

const pseudoOf = (message) => (typeof message === 'string' ? stretch(message)
  : Object.fromEntries(Object.entries(message).map(([form, text]) => [form, stretch(text)])));

export const PSEUDO = Object.fromEntries(Object.entries(EN).map(([key, message]) => [key, pseudoOf(message)]));
export const pseudoText = (key) => PSEUDO[key];

// Serves the pseudo-language as German and makes it the page's choice.
export async function usePseudoLanguage(context) {
  const body = JSON.stringify(toPageCatalog(EN, PSEUDO, named));
  await context.route('**/i18n/de.json', (route) => route.fulfill({ contentType: 'application/json', body }));
}
export const PSEUDO_STORAGE = { vlt_language: 'de' };

// Names that are nobody's words to translate, and what a German locale writes itself.
const NAMES = ['Veltrano', 'WordPress', 'WooCommerce', 'OpenAI', 'Ollama', 'LM', 'Studio', 'llama', 'cpp', 'Linux',
  'APT', 'Windows', 'deb', 'exe', 'amd', 'arm', 'PWA', 'Tsd', 'Mio', 'min', 'Esc', 'English', 'Deutsch', 'Español',
  'Français', 'gpt', 'mini', 'sk', 'ARM', 'xxxx'];

// Every word a text of the page holds outside the brackets that is neither the site's (`siteWords`)
// nor a name: -> ['where: word …', …]. Visible text and accessible names (aria-label, title,
// placeholder, alt) of what is on screen; code blocks and keys hold no words of ours.
export function strayWords(page, siteWords) {
  return page.evaluate(({ allowed }) => {
    const months = [];
    for (let m = 0; m < 12; m++) {
      for (const month of ['short', 'long']) months.push(new Date(Date.UTC(2026, m, 15)).toLocaleString('de', { month, timeZone: 'UTC' }));
      months.push(new Date(Date.UTC(2026, 0, 5 + m)).toLocaleString('de', { weekday: 'long', timeZone: 'UTC' }));
    }
    const ok = new Set([...allowed, ...months.flatMap((w) => w.split(/[^\p{L}]+/u))]);
    const unwrap = (text) => {
      let before;
      let out = String(text);
      do {
        before = out;
        out = out.replace(/⟦[^⟦⟧]*⟧/g, ' ');
      } while (out !== before);
      return out;
    };
    const stray = (text) => (unwrap(text).replace(/https?:\/\/\S+/g, ' ').match(/[A-Za-z\u00c0-\u024f]{2,}/g) || []).filter((w) => !ok.has(w));
    const shown = (el) => el.getClientRects().length > 0 && !el.closest('[hidden]');
    const found = [];
    const name = (el) => `${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}`;
    // The text on screen as it reads, so a message split by markup is one; code and keys hold
    // commands and key names, no words of ours.
    const skip = document.createElement('style');
    skip.textContent = 'pre, code, kbd { display: none !important; }';
    document.head.append(skip);
    const text = document.body.innerText;
    skip.remove();
    for (const w of new Set(stray(text))) found.push(`text: ${w}`);
    for (const el of document.querySelectorAll('[aria-label], [title], [placeholder], img[alt]')) {
      if (!shown(el)) continue;
      for (const attr of ['aria-label', 'title', 'placeholder', 'alt']) {
        const words = el.hasAttribute(attr) ? stray(el.getAttribute(attr)) : [];
        if (words.length) found.push(`${name(el)}[${attr}]: ${words.join(' ')}`);
      }
    }
    return [...new Set(found)];
  }, { allowed: [...NAMES, ...siteWords] });
}

// Every string the site (or its model service) answered, in words: their texts are the site's own,
// as are those of the records the test stored (`stored`: site records, the provider record).
export function collectSiteWords(page, stored = []) {
  const words = new Set();
  const walk = (v) => {
    if (typeof v === 'string') for (const w of v.split(/[^\p{L}\d]+/u)) words.add(w);
    else if (Array.isArray(v)) v.forEach(walk);
    else if (v && typeof v === 'object') Object.entries(v).forEach(([k, x]) => { words.add(k); walk(x); });
  };
  walk(stored);
  page.on('response', async (res) => {
    if (!/\/wp-json\/|\/v1\/chat\/completions|\/v1\/models|\/api\/tags/.test(res.url())) return;
    try {
      walk(await res.json());
    } catch {
      // not JSON: nothing of the site's to show
    }
  });
  return words;
}

// Elements sticking out of the box that clips them (or out of the window); a box that scrolls
// sideways is checked itself instead of its content, and a box that ends its text in an ellipsis
// cuts it on purpose.
export function escapes(page, scope = 'body *') {
  return page.evaluate((sel) => {
    const out = [];
    const clipOf = (el) => {
      for (let p = el.parentElement; p; p = p.parentElement) {
        const s = getComputedStyle(p);
        if (s.overflowX !== 'visible') return { box: p, scrolls: s.overflowX === 'auto' || s.overflowX === 'scroll' };
      }
      return null;
    };
    for (const el of document.querySelectorAll(sel)) {
      const r = el.getBoundingClientRect();
      if (!r.width || !r.height || getComputedStyle(el).visibility === 'hidden' || el.closest('.vlt-sr-only, [hidden]')) continue;
      const name = `${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}.${[...el.classList].join('.')}`;
      const clip = clipOf(el);
      if (r.right > innerWidth + 0.5 || r.left < -0.5) {
        let scroller = el.parentElement;
        while (scroller && !['auto', 'scroll'].includes(getComputedStyle(scroller).overflowX)) scroller = scroller.parentElement;
        if (!scroller) out.push(`${name} outside the window`);
        continue;
      }
      if (!clip || clip.scrolls || getComputedStyle(clip.box).textOverflow === 'ellipsis') continue;
      const c = clip.box.getBoundingClientRect();
      if (r.right > c.right + 0.5 || r.left < c.left - 0.5) out.push(`${name} cut by its box`);
    }
    if (document.documentElement.scrollWidth > innerWidth) out.push('the page scrolls sideways');
    return out;
  }, scope);
}

// What a person reads on screen: the text and accessible names of what is shown, and the labels
// of every chart drawn (its data's labels and the ticks its axes write). Code and keys excluded.
function readableTexts(page) {
  return page.evaluate(() => {
    const skip = document.createElement('style');
    skip.textContent = 'pre, code, kbd { display: none !important; }';
    document.head.append(skip);
    const out = [['text', document.body.innerText]];
    skip.remove();
    const shown = (el) => el.getClientRects().length > 0 && !el.closest('[hidden]');
    for (const el of document.querySelectorAll('[aria-label], [title], [placeholder], img[alt]')) {
      if (!shown(el)) continue;
      for (const attr of ['aria-label', 'title', 'placeholder', 'alt']) {
        if (el.hasAttribute(attr)) out.push([`${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}[${attr}]`, el.getAttribute(attr)]);
      }
    }
    for (const chart of Object.values(window.Chart?.instances || {})) {
      const id = chart.canvas?.id || 'a chart';
      if (!chart.canvas?.isConnected || !shown(chart.canvas)) continue;
      out.push([`${id} labels`, (chart.data.labels || []).map(String).join('\n')]);
      for (const [axis, scale] of Object.entries(chart.scales || {})) {
        out.push([`${id} ${axis} ticks`, (scale.ticks || []).map((tick) => [].concat(tick.label ?? '').join(' ')).join('\n')]);
      }
    }
    return out;
  });
}

// Days written as the plugin sends them (2026-11-20) where a person reads them: -> ['where: day', …].
export async function isoDates(page) {
  const found = [];
  for (const [where, text] of await readableTexts(page)) {
    for (const m of String(text).matchAll(/\b\d{4}-\d{2}-\d{2}\b/g)) found.push(`${where}: ${m[0]}`);
  }
  return [...new Set(found)];
}

// The labels the site sends that the page knows and writes in its own words (the Behavior buckets,
// the Audience device classes), gathered from the site's answers as they come.
export function collectKnownLabels(page) {
  const labels = new Set();
  page.on('response', async (res) => {
    if (!/\/wp-json\/vlt\/v1\/(behavior|audience)\b/.test(res.url())) return;
    try {
      const { data } = await res.json();
      for (const b of [...(data?.time_histogram || []), ...(data?.session_depth || [])]) labels.add(String(b.bucket));
      for (const d of data?.by_viewport || []) labels.add(String(d.label));
    } catch {
      // not the plugin's JSON: nothing to gather
    }
  });
  return labels;
}

// Known labels shown as the site sent them, outside the pseudo-language's brackets: -> ['where: label', …].
export async function untranslatedLabels(page, labels) {
  const unwrap = (text) => {
    let before;
    let out = String(text);
    do {
      before = out;
      out = out.replace(/⟦[^⟦⟧]*⟧/g, ' ');
    } while (out !== before);
    return out;
  };
  const found = [];
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  for (const [where, text] of await readableTexts(page)) {
    const rest = unwrap(text);
    for (const label of labels) {
      if (new RegExp(`(^|[^\\p{L}\\d])${escape(label)}(?![\\p{L}\\d])`, 'u').test(rest)) found.push(`${where}: ${label}`);
    }
  }
  return [...new Set(found)];
}

// Column heads whose words run past their cell into the next one, and total rows cut short: -> ['…'].
export function headOverlaps(page, scope = '.vlt-view.vlt-active') {
  return page.evaluate((sel) => {
    const out = [];
    for (const th of document.querySelectorAll(`${sel} thead th`)) {
      if (!th.getClientRects().length || th.closest('.vlt-sr-only, [hidden]')) continue;
      const cell = th.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(th);
      for (const r of range.getClientRects()) {
        if (r.width && (r.right > cell.right + 0.5 || r.left < cell.left - 0.5)) {
          out.push(`head "${th.textContent.trim()}" runs out of its cell`);
          break;
        }
      }
    }
    for (const cell of document.querySelectorAll(`${sel} tfoot th, ${sel} tfoot td`)) {
      if (cell.getClientRects().length && cell.scrollWidth > cell.clientWidth + 1) out.push(`total "${cell.textContent.trim()}" is cut`);
    }
    return out;
  }, scope);
}
