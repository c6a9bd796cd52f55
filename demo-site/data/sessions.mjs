// Visits, generated day by day from the seed. Every figure the site answers is an aggregate of these sessions,
// so daily views add up to the period's pageviews and every breakdown adds up to the sessions counted.
import { rngFor, pickWeighted, intBetween } from '../lib/prng.mjs';

const DAY_MS = 86400000;
const WEEKDAY_FACTOR = [0.72, 1.05, 1.1, 1.08, 1.02, 0.93, 0.7];
// Days further back than this have no data: the site "went live" then.
export const HISTORY_DAYS = 730;

export function createSessionStore(model, seed) {
  const byDay = new Map();
  const base = 150 + Math.floor(rngFor(seed, 'base')() * 90);
  return {
    base,
    day(dayNumber) {
      if (!byDay.has(dayNumber)) byDay.set(dayNumber, generateDay(model, seed, base, dayNumber));
      return byDay.get(dayNumber);
    },
  };
}

function generateDay(model, seed, base, day) {
  const rand = rngFor(seed, 'day', day);
  const weekday = new Date(day * DAY_MS).getUTCDay();
  const season = 1 + 0.12 * Math.sin(day / 41) + 0.05 * Math.sin(day / 9);
  const count = Math.max(0, Math.round(base * WEEKDAY_FACTOR[weekday] * season * (0.85 + 0.3 * rand())));
  const sessions = [];
  for (let i = 0; i < count; i++) sessions.push(generateSession(model, rand, day, i));
  return sessions;
}

function generateSession(model, rand, day, index) {
  const source = pickWeighted(rand, model.sources.map((s) => [s, s.weight]));
  const entryWeights = model.pages.map((p) => [p.path, p.entry]);
  for (const [path, w] of source.pages) entryWeights.push([path, w * 6]);
  const path = [pickWeighted(rand, entryWeights)];
  while (path.length < 12) {
    const page = model.pages[model.pageIndex.get(path[path.length - 1])];
    if (rand() < page.exit) break;
    path.push(pickWeighted(rand, page.next));
  }
  const times = path.map((p) => {
    const read = model.pages[model.pageIndex.get(p)].read;
    return Math.max(2, Math.round(read * (0.08 + 1.6 * rand() * rand() + 0.3 * rand())));
  });
  const campaign = model.campaigns.find((c) => c.from === source.domain && rand() < c.rate) || null;
  return {
    id: `${day.toString(36)}${index.toString(36).padStart(3, '0')}${Math.floor(rand() * 46656).toString(36)}`,
    day,
    start: intBetween(rand, 0, 86399),
    domain: source.domain,
    campaign,
    browser: pickWeighted(rand, model.browsers),
    os: pickWeighted(rand, model.oses),
    viewport: pickWeighted(rand, model.viewports),
    language: pickWeighted(rand, model.languages),
    timezone: pickWeighted(rand, model.timezones),
    path,
    times,
    clicks: drawClicks(model, rand, path),
    ...drawShop(model, rand, path),
  };
}

function drawClicks(model, rand, path) {
  const clicks = [];
  for (const page of path) {
    const list = model.elements[page];
    if (!list) continue;
    list.forEach((el, i) => { if (rand() < el.rate) clicks.push([page, i]); });
  }
  return clicks;
}

// Add-to-cart happens on product pages; some sessions with a cart go on to order.
function drawShop(model, rand, path) {
  const carted = [];
  for (const page of path) if (model.products[page] && rand() < 0.14) carted.push(page);
  const ordered = carted.length > 0 && rand() < 0.3;
  const revenue = ordered ? carted.reduce((sum, p) => sum + model.products[p].price, 0) : 0;
  return { carted, ordered, revenue };
}
