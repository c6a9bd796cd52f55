// Light and dark: the system's preference by default, the top bar's menu, the chosen theme kept,
// legible texts in dark across screens and views, and charts that follow a change without a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, openSite, openDashboard, openView, openChat, ask, readKpis, readStorage, gate, waitUntil,
} from './helpers/index.mjs';

const t = useDashboard({ seed: 9, synced: true });

// Texts whose colour against their effective background is under 4.5:1 (WCAG AA body text), in the
// visible part of `root`. Backgrounds are composed up the tree; semi-transparent text over them too.
function lowContrast(root) {
  const parse = (c) => {
    const m = /rgba?\(([^)]+)\)/.exec(c);
    if (!m) return [0, 0, 0, 0];
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const over = (top, under) => top.slice(0, 3).map((v, i) => v * top[3] + under[i] * (1 - top[3])).concat(1);
  const lum = ([r, g, b]) => {
    const f = (v) => { const s = v / 255; return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
  };
  const background = (el) => {
    const layers = [];
    for (let n = el; n; n = n.parentElement) {
      const bg = parse(getComputedStyle(n).backgroundColor);
      if (bg[3] > 0) layers.push(bg);
      if (bg[3] === 1) break;
    }
    let colour = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  const out = [];
  const scope = document.querySelector(root);
  for (const el of scope.querySelectorAll('*')) {
    const own = [...el.childNodes].some((n) => n.nodeType === 3 && n.data.trim());
    if (!own || el.closest('[hidden], canvas, option, [disabled]') || !el.getClientRects().length) continue;
    const style = getComputedStyle(el);
    if (style.visibility === 'hidden' || style.display === 'none') continue;
    const bg = background(el);
    const fg = over(parse(style.color), bg);
    const [a, b] = [lum(fg), lum(bg)];
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < 4.5) out.push(`${el.tagName}.${el.className} "${el.textContent.trim().slice(0, 30)}" ${ratio.toFixed(2)}`);
  }
  return out;
}

// Callers ask for reduced motion too: a hover colour caught half-way through its transition is not the page's.
const assertLegible = async (root, where) => {
  assert.deepEqual(await t.page.evaluate(lowContrast, root), [], `${where}: texts under 4.5:1`);
};
const themeOf = () => t.page.evaluate(() => document.documentElement.dataset.theme);
const pageBg = () => t.page.evaluate(() => getComputedStyle(document.body).backgroundColor);

test('the system preference decides by default; light keeps its colours', async () => {
  await t.page.emulateMedia({ colorScheme: 'light' });
  await openSite(t);
  await readKpis(t.page);
  assert.equal(await themeOf(), 'light');
  assert.equal(await pageBg(), 'rgb(248, 250, 252)');
  assert.equal(await t.page.evaluate(() => getComputedStyle(document.getElementById('vlt-nav')).backgroundColor), 'rgb(30, 41, 59)');
  assert.equal(await t.page.evaluate(() => window.Chart.defaults.color), '#666', "Chart.js's own colours in light");

  await t.page.emulateMedia({ colorScheme: 'dark' });
  await t.page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
  assert.equal(await pageBg(), 'rgb(15, 23, 42)');
  assert.equal(await t.page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), 'dark');
});

test('the menu overrides the system, is remembered, and System follows it again', async () => {
  await t.page.emulateMedia({ colorScheme: 'light' });
  await openSite(t);
  await t.page.click('#vlt-theme-btn');
  assert.equal(await t.page.getAttribute('#vlt-theme-btn', 'aria-expanded'), 'true');
  assert.deepEqual(await t.page.locator('#vlt-theme-menu [role="menuitemradio"]').allTextContents(), ['System', 'Light', 'Dark']);
  assert.equal(await t.page.getAttribute('.vlt-theme-item[data-theme="system"]', 'aria-checked'), 'true');
  await t.page.click('.vlt-theme-item[data-theme="dark"]');
  assert.equal(await themeOf(), 'dark');
  assert.equal(await t.page.locator('#vlt-theme-menu').isHidden(), true, 'a choice closes the menu');
  assert.equal((await readStorage(t.page)).vlt_theme, 'dark');

  await t.page.reload();
  await t.page.locator('#vlt-app:not([hidden])').waitFor({ state: 'attached' });
  assert.equal(await themeOf(), 'dark', 'kept over a reload, against a light system');

  await t.page.click('#vlt-theme-btn');
  await t.page.keyboard.press('Escape');
  assert.equal(await t.page.locator('#vlt-theme-menu').isHidden(), true, 'Escape closes the menu');
  await t.page.click('#vlt-theme-btn');
  await t.page.click('.vlt-theme-item[data-theme="system"]');
  assert.equal(await themeOf(), 'light');
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await t.page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
});

test('a damaged stored choice means System', async () => {
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await openSite(t, { vlt_theme: 'purple' });
  assert.equal(await themeOf(), 'dark');
});

test('charts follow a theme change without a reload', async () => {
  await t.page.emulateMedia({ colorScheme: 'light' });
  await openSite(t);
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const ticks = () => t.page.evaluate(() => {
    const chart = window.Chart.getChart('c-overview-daily');
    return [chart.scales.x.options.ticks.color, chart.scales.y.options.grid.color];
  });
  const light = await ticks();
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await t.page.waitForFunction(() => window.Chart.defaults.color !== '#666');
  const dark = await ticks();
  assert.notDeepEqual(dark, light);
  assert.equal(dark[0], '#cbd5e1');
  await t.page.emulateMedia({ colorScheme: 'light' });
  await t.page.waitForFunction(() => window.Chart.defaults.color === '#666');
  assert.deepEqual(await ticks(), light, 'back to the light colours exactly');
});

test('dark: the welcome screen, the add-site dialog and the dashboard views are legible', async () => {
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await t.page.goto(t.pageUrl);
  await t.page.locator('#vlt-login:not([hidden])').waitFor();
  await assertLegible('#vlt-login', 'welcome');
  await t.page.click('#vlt-get-started-btn');
  await t.page.locator('#vlt-add-site:not([hidden])').waitFor();
  await assertLegible('#vlt-add-site', 'add site');

  await openSite(t);
  await readKpis(t.page);
  for (const view of ['overview', 'pages', 'audience', 'referrers', 'behavior', 'campaigns', 'user-flow', 'clicks', 'heatmap', 'export', 'install', 'ai-settings']) {
    await t.page.click(`.vlt-nav-link[data-view="${view}"]`);
    await t.page.locator('#vlt-loading').waitFor({ state: 'hidden' });
    await t.page.locator(`#vlt-view-${view} > :not([hidden])`).first().waitFor();
    await assertLegible('#vlt-app', view);
  }
  await t.page.click('#vlt-shortcuts-btn');
  await assertLegible('#vlt-shortcuts', 'shortcut list');
  await t.page.keyboard.press('Escape');
  await t.page.click('#vlt-theme-btn');
  await assertLegible('#vlt-theme-menu', 'theme menu');
});

// After each frame the page draws, until `__stop` is set: the theme and the colours that frame
// showed (as read between frames) of the body and, once shown, of the first install card heading.
function recordFrameColours() {
  window.__frames = [];
  const seen = (el) => (el && el.getClientRects().length ? getComputedStyle(el).color : null);
  const afterFrame = () => requestAnimationFrame(() => setTimeout(() => {
    if (document.body) {
      const body = getComputedStyle(document.body);
      window.__frames.push({
        theme: document.documentElement.dataset.theme ?? null, text: body.color, background: body.backgroundColor,
        heading: seen(document.querySelector('.vlt-install-platform h3')),
      });
    }
    if (!window.__stop) afterFrame();
  }, 0));
  afterFrame();
}

const COLOURS = {
  dark: { text: 'rgb(226, 232, 240)', background: 'rgb(15, 23, 42)' },
  light: { text: 'rgb(30, 41, 59)', background: 'rgb(248, 250, 252)' },
};

test('a dark system: no frame in other colours than the theme\'s, from a paint before the page script to the welcome screen', async () => {
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await t.page.addInitScript(recordFrameColours);
  // As on a slow first start: the scripts come once the bare body has been drawn.
  let scripts = gate();
  await t.page.route('**/chart.min.js', async (route) => { await scripts.hold; await route.continue(); });
  const cases = [
    { name: 'no choice stored: dark throughout', stored: {}, theme: 'dark' },
    { name: 'Light chosen: the system\'s dark until the page script reads the choice, then light', stored: { vlt_theme: 'light' }, theme: 'light' },
  ];
  for (const c of cases) {
    scripts = gate();
    const opened = openDashboard(t.page, t.pageUrl, { storage: c.stored });
    await t.page.waitForFunction(() => location.pathname.endsWith('/index.html') && window.__frames?.length > 0);
    scripts.release();
    await opened;
    await t.page.locator('#vlt-login:not([hidden])').waitFor();
    const shown = await t.page.evaluate(() => window.__frames.length);
    await t.page.waitForFunction((n) => window.__frames.length > n + 1, shown);
    const frames = await t.page.evaluate(() => { window.__stop = true; return window.__frames; });
    const wrong = frames.filter((f) => {
      const want = COLOURS[f.theme ?? 'dark'];
      return (f.theme && f.theme !== c.theme) || f.text !== want.text || f.background !== want.background || (f.heading && f.heading !== want.text);
    });
    assert.deepEqual(wrong, [], `${c.name}: ${wrong.length} of ${frames.length} frames in other colours`);
    assert.ok(frames.some((f) => f.heading), `${c.name}: frames with the welcome screen were seen`);
  }
});

test('dark: the AI chat, its answers and its banners are legible', async () => {
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await openChat(t);
  await ask(t.page, 'What is my traffic overview?', 2);
  await assertLegible('#vlt-view-ai-chat', 'chat');
  t.site.setFault('*', { drop: true });
  await t.page.evaluate(() => window.dispatchEvent(new Event('offline')));
  await t.page.locator('#vlt-banner-offline').waitFor();
  await assertLegible('#vlt-banner-offline', 'offline banner');
});

test("an answer's chart takes the dark colours and gets its own light grid back", async () => {
  await t.page.emulateMedia({ colorScheme: 'dark', reducedMotion: 'reduce' });
  await openChat(t);
  await ask(t.page, 'Show me a chart of daily pageviews', 2);
  const id = await t.page.locator('#vlt-ai-messages canvas').last().getAttribute('id');
  await t.page.waitForFunction((cid) => window.Chart.getChart(cid), id);
  const colours = () => t.page.evaluate((cid) => {
    const chart = window.Chart.getChart(cid);
    return [chart.scales.y.options.grid.color, chart.scales.x.options.ticks.color];
  }, id);
  assert.deepEqual(await colours(), ['rgba(148,163,184,0.22)', '#cbd5e1'], 'drawn dark although its config says otherwise');
  await t.page.emulateMedia({ colorScheme: 'light' });
  await t.page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  assert.deepEqual(await colours(), ['#f0f0f0', '#666']);
});

test('the date pickers and other controls follow the page\'s theme, against the system\'s', async () => {
  await openSite(t);
  const scheme = () => t.page.locator('#vlt-date-from').evaluate((el) => getComputedStyle(el).colorScheme);
  assert.equal(await scheme(), 'light');
  await t.page.click('#vlt-theme-btn');
  await t.page.click('.vlt-theme-item[data-theme="dark"]');
  assert.equal(await scheme(), 'dark');
});

test('in the desktop program a dark page\'s own echo is not taken for the system: System still means the system\'s', async () => {
  // Stands for the shell: a dark background turns GTK dark, which WebKit reports as the system's
  // preference; a light one gives GTK back as the system has it (light here).
  const reported = [];
  await t.page.exposeFunction('__shellColour', async (colour) => {
    reported.push(colour);
    await t.page.emulateMedia({ colorScheme: colour === '#0f172a' ? 'dark' : 'light' });
  });
  await t.page.addInitScript(() => {
    window.__changes = 0;
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => { window.__changes += 1; });
    window.vltDesktop = {
      invoke: async (command, args) => {
        if (command !== 'set_window_background') throw Object.assign(new Error('No keyring is available.'), { code: 'no_keyring' });
        await window.__shellColour(args.colour);
        return null;
      },
    };
  });
  await t.page.emulateMedia({ colorScheme: 'light' });
  await openSite(t);
  await waitUntil(() => reported.length === 1, { message: 'the light background reported' });
  await t.page.click('#vlt-theme-btn');
  await t.page.click('.vlt-theme-item[data-theme="dark"]');
  await t.page.waitForFunction(() => window.__changes === 1); // the echo reached the page
  assert.deepEqual(reported, ['#f8fafc', '#0f172a']);

  await t.page.click('#vlt-theme-btn');
  await t.page.click('.vlt-theme-item[data-theme="system"]');
  assert.equal(await themeOf(), 'light', 'the system was light before the page went dark');
  await waitUntil(() => reported.at(-1) === '#f8fafc', { message: 'the light background reported again' });

  await t.page.waitForFunction(() => window.__changes === 2); // the shell gave GTK back
  await t.page.emulateMedia({ colorScheme: 'dark' }); // now the system itself goes dark
  await t.page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
});
