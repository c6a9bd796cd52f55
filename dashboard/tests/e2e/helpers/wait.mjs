// Waiting for conditions outside the page (the page itself is waited on with Playwright's locators).

// Polls `check` until it returns a truthy value; rejects with `message` after `timeout` ms (as long
// as Playwright's own waits by default: a loaded machine is slow, a missing event still fails).
export async function waitUntil(check, { timeout = 30000, interval = 25, message = 'condition not met' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${message} within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, interval));
  }
}

// A promise the test settles: `hold` goes into a fault, `release()` lets the held answers come.
export function gate() {
  let release;
  const hold = new Promise((resolve) => { release = resolve; });
  return { hold, release };
}

// Answers the page's confirmation dialogs in order (true = OK) and records their texts.
// More dialogs than answers are dismissed, and recorded, so a surplus question shows up in `messages`.
export function answerDialogs(page, answers) {
  const queue = [...answers];
  const messages = [];
  page.on('dialog', async (dialog) => {
    messages.push(dialog.message());
    const yes = queue.length ? queue.shift() : false;
    if (yes) await dialog.accept();
    else await dialog.dismiss();
  });
  return messages;
}

// Fake timers with time stood still: only clock.runFor()/fastForward() move it, so interval
// tests count exact milliseconds however slow the machine is. Call before opening the page.
export async function freezeClock(page, at = new Date('2026-12-01T09:00:00Z')) {
  await page.clock.install({ time: at });
  await page.clock.pauseAt(new Date(at.getTime() + 1000));
}
