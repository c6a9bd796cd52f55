// A phone-sized window (390 × 844): titles whole, nothing outside its box, the chart's Table button
// clear of the legend, wide tables marked as scrolling, and daily ticks as short level dates.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useDashboard, openSite, readKpis } from './helpers/index.mjs';

const t = useDashboard({ seed: 21, today: '2026-12-01' });
const PHONE = { width: 390, height: 844 };
const VIEWS = ['overview', 'pages', 'referrers', 'audience', 'campaigns', 'ai-chat'];

// Elements sticking out of the box that clips them (or out of the window); a box that scrolls
// sideways is checked itself instead of its content.
const escapes = (page) => page.evaluate(() => {
  const out = [];
  const clipOf = (el) => {
    for (let p = el.parentElement; p; p = p.parentElement) {
      const s = getComputedStyle(p);
      if (s.overflowX !== 'visible') return { box: p, scrolls: s.overflowX === 'auto' || s.overflowX === 'scroll' };
    }
    return null;
  };
  const scope = [...document.querySelectorAll('.vlt-topbar *, .vlt-view.vlt-active *')];
  for (const el of scope) {
    const r = el.getBoundingClientRect();
    if (!r.width || !r.height || getComputedStyle(el).visibility === 'hidden' || el.closest('.vlt-sr-only')) continue;
    const name = `${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}.${[...el.classList].join('.')}`;
    if (r.right > innerWidth + 0.5 || r.left < -0.5) {
      const clip = clipOf(el);
      if (!clip || !clip.scrolls) out.push(`${name} outside the window`);
      continue;
    }
    const clip = clipOf(el);
    if (!clip || clip.scrolls) continue;
    const c = clip.box.getBoundingClientRect();
    if (r.right > c.right + 0.5 || r.left < c.left - 0.5) out.push(`${name} cut by its box`);
  }
  if (document.documentElement.scrollWidth > innerWidth) out.push('the page scrolls sideways');
  return out;
});

const titleCut = (page) => page.locator('#vlt-view-title').evaluate((el) => el.scrollWidth > el.clientWidth);

test('every view at 390 px: the title is whole and no element leaves its box', async () => {
  await t.page.setViewportSize(PHONE);
  await openSite(t);
  await readKpis(t.page);
  for (const view of VIEWS) {
    await t.page.evaluate((v) => document.querySelector(`.vlt-nav-link[data-view="${v}"]`).click(), view);
    await t.page.locator(`#vlt-view-${view}:not([hidden]) :is(table, canvas, textarea)`).first().waitFor();
    await t.page.waitForFunction(() => document.getElementById('vlt-loading')?.hidden !== false);
    assert.equal(await titleCut(t.page), false, `${view}: title cut to "${await t.page.textContent('#vlt-view-title')}"`);
    assert.deepEqual(await escapes(t.page), [], view);
  }
});

test('at 390 px the Table button stays clear of the legend, and a wide table says it scrolls', async () => {
  await t.page.setViewportSize(PHONE);
  await openSite(t);
  await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily'));
  const overlap = await t.page.evaluate(() => {
    const chart = window.Chart.getChart('c-overview-daily');
    const c = chart.canvas.getBoundingClientRect();
    const l = chart.legend;
    const b = document.getElementById('c-overview-daily-table-toggle').getBoundingClientRect();
    const legend = { left: c.left + l.left, right: c.left + l.right, top: c.top + l.top, bottom: c.top + l.bottom };
    return !(legend.right <= b.left || b.right <= legend.left || legend.bottom <= b.top || b.bottom <= legend.top);
  });
  assert.equal(overlap, false, 'legend and Table button overlap');

  await t.page.evaluate(() => document.querySelector('.vlt-nav-link[data-view="referrers"]').click());
  const wrap = t.page.locator('#vlt-view-referrers .vlt-table-wrap').first();
  await wrap.locator('tbody tr').first().waitFor();
  const hint = await wrap.evaluate((el) => ({ scrolls: el.scrollWidth > el.clientWidth, shadow: getComputedStyle(el).backgroundImage }));
  assert.equal(hint.scrolls, true, 'the referrers table is wider than a phone');
  assert.match(hint.shadow, /radial-gradient/, 'a scrolling table shows an edge shadow');
});

test('daily ticks at 390 px and 1200 px: short level dates, as many as fit; the data keep the days', async () => {
  for (const width of [390, 1200]) {
    await t.page.setViewportSize({ width, height: 844 });
    await openSite(t);
    await t.page.waitForFunction(() => window.Chart.getChart('c-overview-daily')?.scales.x.ticks.length);
    const axis = await t.page.evaluate(() => {
      const chart = window.Chart.getChart('c-overview-daily');
      const x = chart.scales.x;
      const ticks = x.ticks.map((tick, i) => ({ text: x.getLabels()[tick.value] === undefined ? '' : chart.options.scales.x.ticks.callback.call(x, tick.value, i, x.ticks), at: x.getPixelForTick(i) }));
      return { rotation: x.labelRotation, ticks, data: chart.data.labels, width: x.width };
    });
    assert.equal(axis.rotation, 0, `${width}: level`);
    assert.ok(axis.ticks.every((tk) => /^[A-Z][a-z]{2} \d{1,2}$/.test(tk.text)), `${width}: ${axis.ticks.map((tk) => tk.text).join(', ')}`);
    assert.ok(axis.data.every((d) => /^\d{4}-\d\d-\d\d$/.test(d)), 'the data labels stay days');
    assert.ok(axis.ticks.length < axis.data.length || width >= 1200, `${width}: fewer ticks than days on a phone`);
    const gaps = axis.ticks.slice(1).map((tk, i) => tk.at - axis.ticks[i].at);
    assert.ok(Math.min(...gaps) >= 40, `${width}: ticks ${Math.min(...gaps)} px apart`);
  }
});
