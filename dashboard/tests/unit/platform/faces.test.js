// The two platform faces: the same exports, each doing its platform's part, and one choice of face
// made from the bridge that is there.
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import * as browser from '../../../src/platform/browser.js';
import * as desktop from '../../../src/platform/desktop.js';
import { detectPlatform, platform, FACES } from '../../../src/platform/index.js';
import { each } from '../helpers/each.js';

// A stand-in shell: its bridge records every command and answers from `answers`.
function shell({ answers = {}, languages = ['de-AT', 'en'] } = {}) {
  const calls = [];
  globalThis.window = {
    vltDesktop: {
      invoke: async (command, args) => {
        calls.push([command, args]);
        if (answers[command] instanceof Error) throw answers[command];
        return answers[command] ?? null;
      },
    },
  };
  Object.defineProperty(globalThis, 'navigator', { value: { languages }, configurable: true });
  desktop.resetDesktopFace();
  return calls;
}
const settle = () => new Promise((r) => setImmediate(r));
const printer = () => {
  const win = { printed: 0, print: () => { win.printed += 1; } };
  return win;
};

afterEach(() => {
  delete globalThis.window;
  delete globalThis.navigator;
});

test('both faces have the same exports, all functions or shared constants', () => {
  const shared = ['AI_KEY_SLOT', 'BRIDGE_ERROR', 'REPORT_PDF_COMMAND', 'siteSlot', 'isNoKeyring', 'resetDesktopFace'];
  const own = (face) => Object.keys(face).filter((k) => !shared.includes(k)).sort();
  assert.deepEqual(own(desktop), own(browser));
  for (const name of own(browser)) {
    assert.equal(typeof browser[name], 'function', `browser.${name}`);
    assert.equal(typeof desktop[name], 'function', `desktop.${name}`);
  }
});

test('each export: what the browser does, and what the desktop face asks the shell', async () => {
  await each([
    { name: 'isDesktop', call: (f) => f.isDesktop(), browser: false, desktop: true, commands: [] },
    { name: 'usesKeyring', call: (f) => f.usesKeyring(), browser: false, desktop: true, commands: [] },
    {
      name: 'getSecret', call: (f) => f.getSecret({ kind: 'ai-key' }), answers: { secret_get: 'sk-1' },
      browser: Error, desktop: 'sk-1', commands: [['secret_get', { kind: 'ai-key' }]],
    },
    { name: 'getSecret of an empty slot', call: (f) => f.getSecret({ kind: 'ai-key' }), answers: { secret_get: '' }, browser: Error, desktop: null, commands: [['secret_get', { kind: 'ai-key' }]] },
    {
      name: 'setSecret', call: (f) => f.setSecret({ kind: 'site', site: 'a' }, 'x'),
      browser: Error, desktop: undefined, commands: [['secret_set', { kind: 'site', site: 'a', secret: 'x' }]],
    },
    {
      name: 'deleteSecret', call: (f) => f.deleteSecret({ kind: 'site', site: 'a' }),
      browser: Error, desktop: undefined, commands: [['secret_delete', { kind: 'site', site: 'a' }]],
    },
    { name: 'notificationsNeedPermission', call: (f) => f.notificationsNeedPermission(), browser: true, desktop: false, commands: [] },
    {
      name: 'showNotifications', call: (f) => f.showNotifications([{ title: 'Down', body: 'a.example', site: 's1' }]),
      browser: false, desktop: true, commands: [['show_notification', { title: 'Down', body: 'a.example', site: 's1' }]],
    },
    {
      name: 'outputReport', call: (f, win) => f.outputReport('r.pdf', win), answers: { save_report_pdf: { path: '/d/r.pdf' } },
      browser: { printed: true }, desktop: { saved: '/d/r.pdf' }, printed: { browser: 1, desktop: 0 },
      commands: [['save_report_pdf', { name: 'r.pdf' }]],
    },
    {
      name: 'outputReport that the shell cannot write', call: (f, win) => f.outputReport('r.pdf', win),
      answers: { save_report_pdf: new Error('The disk is full.') }, browser: { printed: true }, desktop: Error,
      commands: [['save_report_pdf', { name: 'r.pdf' }]],
    },
    {
      name: 'setWindowColour', call: (f) => f.setWindowColour('#101418'),
      browser: false, desktop: true, commands: [['set_window_background', { colour: '#101418' }]],
    },
    {
      name: 'a refused window colour is no failure of the page', call: (f) => f.setWindowColour('#101418'),
      answers: { set_window_background: new Error('unknown command') }, browser: false, desktop: true,
      commands: [['set_window_background', { colour: '#101418' }]],
    },
    {
      name: 'tellProgramLanguage of another language than the shell reported', call: (f) => f.tellProgramLanguage('fr'),
      browser: false, desktop: true, commands: [['set_program_language', { language: 'fr' }]],
    },
    { name: 'tellProgramLanguage of the one the shell reported', call: (f) => f.tellProgramLanguage('de'), browser: false, desktop: false, commands: [] },
    { name: 'runsLocalModels', call: (f) => f.runsLocalModels(), browser: false, desktop: true, commands: [] },
    { name: 'allowsSpeechRecognition', call: (f) => f.allowsSpeechRecognition(), browser: true, desktop: false, commands: [] },
    { name: 'holdsEveryRelease', call: (f) => f.holdsEveryRelease(), browser: false, desktop: true, commands: [] },
    { name: 'reachesEverySite', call: (f) => f.reachesEverySite(), browser: false, desktop: true, commands: [] },
    { name: 'leavesForSitePage', call: (f) => f.leavesForSitePage(), browser: true, desktop: false, commands: [] },
  ], async (c) => {
    for (const name of ['browser', 'desktop']) {
      const calls = shell({ answers: c.answers });
      const win = printer();
      const face = FACES[name];
      const outcome = Promise.resolve().then(() => c.call(face, win));
      if (c[name] === Error) await assert.rejects(outcome, Error, `${c.name} on the ${name}`);
      else assert.deepEqual(await outcome, c[name], `${c.name} on the ${name}`);
      await settle();
      assert.deepEqual(calls, name === 'desktop' ? c.commands : [], `${c.name}: what the ${name} face asked the shell`);
      if (c.printed) assert.equal(win.printed, c.printed[name], `${c.name}: print dialogs on the ${name}`);
    }
  });
});

test('the shell hears the page\'s language only when it differs from what it has', async () => {
  const calls = shell({ languages: ['ja-JP', 'en'] });
  const told = [];
  for (const code of ['ja', 'en', 'en', 'ja', 'ja']) told.push(desktop.tellProgramLanguage(code));
  await settle();
  assert.deepEqual(told, [false, true, false, true, false]);
  assert.deepEqual(calls.map(([, a]) => a.language), ['en', 'ja']);
});

test('the face is the desktop one only when the shell put in its bridge', () => {
  each([
    { name: 'no window (node, a worker)', win: undefined, want: browser },
    { name: 'a browser page', win: {}, want: browser },
    { name: 'a bridge without invoke', win: { vltDesktop: {} }, want: browser },
    { name: 'the old internal name alone', win: { __VLT_IPC__: () => {} }, want: browser },
    { name: 'the shell', win: { vltDesktop: { invoke: () => {} } }, want: desktop },
  ], (c) => assert.equal(detectPlatform(c.win), c.want));
});

test('the choice is made once for a window', () => {
  globalThis.window = { vltDesktop: { invoke: () => {} } };
  assert.equal(platform(), desktop);
  delete globalThis.window.vltDesktop; // a page script that takes the bridge away later changes nothing
  assert.equal(platform(), desktop);
  globalThis.window = {};
  assert.equal(platform(), browser);
});
