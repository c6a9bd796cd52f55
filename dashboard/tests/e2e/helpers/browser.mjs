// Debian's chromium driven by playwright-core; every launch gets a fresh profile.
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--no-first-run',
];

export function launchBrowser(options = {}) {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS, ...options });
}

// A fresh context (own storage) and page. Service workers are blocked unless asked for, so the
// worker's cache never answers in place of the stand-in site.
export async function newPage(browser, { viewport = { width: 1280, height: 800 }, serviceWorkers = 'block', ...rest } = {}) {
  const context = await browser.newContext({ viewport, serviceWorkers, ...rest });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  return { context, page, errors };
}
