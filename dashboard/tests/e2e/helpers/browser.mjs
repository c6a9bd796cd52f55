// Debian's chromium driven by playwright-core; every launch gets a fresh profile.
import assert from 'node:assert/strict';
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
  const errors = watchPageErrors(context);
  const page = await context.newPage();
  return { context, page, errors };
}

// Collects the uncaught errors of every page the context opens (popups and extra tabs too) into
// `errors`, in the order they came.
export function watchPageErrors(context, errors = []) {
  context.on('page', (page) => page.on('pageerror', (err) => errors.push(err)));
  return errors;
}

// The messages of the errors seen so far, which the list then forgets: a test that provokes an
// error on purpose takes it and asserts on it, so the check after each test stays quiet.
export function takePageErrors(errors) {
  return errors.splice(0).map((err) => err.message);
}

// A drawing that throws fails the test even when the screen looks right.
export function assertNoPageErrors(errors) {
  const left = errors.splice(0).map((err) => err.stack || String(err));
  assert.deepEqual(left, [], 'uncaught errors in the page');
}
