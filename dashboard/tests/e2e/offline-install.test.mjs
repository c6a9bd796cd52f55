// Install buttons follow the browser's install offer. The offer is played by a synthetic
// beforeinstallprompt event whose prompt() counts calls and whose choice the test decides.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useReleaseHarness } from './helpers/index.mjs';

const rig = useReleaseHarness();

async function openWelcome() {
  const context = await rig.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.goto(rig.pageServer.base + '/index.html');
  await page.locator('#vlt-login').waitFor();
  await page.evaluate(() => {
    window.__offers = [];
    window.__offer = (outcome) => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompts = 0;
      offer.prompt = () => { offer.prompts += 1; return Promise.resolve(); };
      offer.userChoice = Promise.resolve({ outcome, platform: 'web' });
      window.__offers.push(offer);
      window.dispatchEvent(offer);
      return offer.defaultPrevented;
    };
  });
  return { context, page };
}

const buttonsHidden = (page) => page.$$eval('.vlt-install-btn', (els) => els.map((el) => el.hidden));
const prompts = (page) => page.evaluate(() => window.__offers.map((o) => o.prompts));
// The choice settles in a microtask after the click; wait until the page has acted on it.
const choiceSettled = (page) => page.evaluate(() => Promise.all(window.__offers.map((o) => o.userChoice)));

test('buttons stay hidden until the browser offers installation, then show; the browser bar is suppressed', async () => {
  const { context, page } = await openWelcome();
  assert.deepEqual(await buttonsHidden(page), [true, true]);
  assert.equal(await page.evaluate(() => window.__offer('accepted')), true, 'the own install bar is suppressed');
  assert.deepEqual(await buttonsHidden(page), [false, false]);
  await context.close();
});

test('what the user chooses in the install dialog', async () => {
  const cases = [
    { name: 'accepted: buttons go', outcome: 'accepted', hiddenAfter: [true, true] },
    { name: 'dismissed: buttons stay', outcome: 'dismissed', hiddenAfter: [false, false] },
  ];
  for (const c of cases) {
    const { context, page } = await openWelcome();
    await page.evaluate((o) => window.__offer(o), c.outcome);
    await page.locator('.vlt-login-install-btn').click();
    await choiceSettled(page);
    assert.deepEqual(await buttonsHidden(page), c.hiddenAfter, c.name);
    assert.deepEqual(await prompts(page), [1], `${c.name}: one dialog`);
    await context.close();
  }
});

test('after a refusal clicks do nothing until the browser offers again', async () => {
  const { context, page } = await openWelcome();
  await page.evaluate(() => window.__offer('dismissed'));
  await page.locator('.vlt-login-install-btn').click();
  await choiceSettled(page);
  await page.locator('.vlt-login-install-btn').click();
  assert.deepEqual(await prompts(page), [1], 'the spent offer is not shown again');

  await page.evaluate(() => window.__offer('accepted'));
  // A button added later is an install button too.
  await page.evaluate(() => {
    const extra = document.createElement('button');
    extra.className = 'vlt-install-btn';
    extra.id = 'late';
    extra.innerHTML = '<span>Install</span>';
    document.querySelector('.vlt-login-card').append(extra);
  });
  await page.locator('#late span').click();
  await choiceSettled(page);
  assert.deepEqual(await prompts(page), [1, 1]);
  await context.close();
});

test('appinstalled hides the buttons and drops the offer', async () => {
  const { context, page } = await openWelcome();
  await page.evaluate(() => window.__offer('accepted'));
  await page.evaluate(() => window.dispatchEvent(new Event('appinstalled')));
  assert.deepEqual(await buttonsHidden(page), [true, true]);
  await page.evaluate(() => {
    document.querySelector('.vlt-login-install-btn').hidden = false;
    document.querySelector('.vlt-login-install-btn').click();
  });
  assert.deepEqual(await prompts(page), [0]);
  await context.close();
});
