import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolveShortcut, stepPeriod, buildViewShortcuts, VIEW_KEYS } from '../../../src/ui/shortcut-model.js';
import { VIEWS } from '../../../src/views/index.js';

const press = (key, extra = {}) => ({ key, ctrlKey: false, altKey: false, metaKey: false, typing: false, ...extra });

test('keys to actions', () => {
  for (const [key, pending, action, after, name] of [
    [press('?'), null, { type: 'sheet' }, null, 'the list'],
    [press('Escape'), null, { type: 'escape' }, null, 'escape'],
    [press('r'), null, { type: 'refresh' }, null, 'refresh'],
    [press('['), null, { type: 'period', step: -1 }, null, 'previous period'],
    [press(']'), null, { type: 'period', step: 1 }, null, 'next period'],
    [press('g'), null, { type: 'wait' }, 'g', 'g waits for its letter'],
    [press('o'), 'g', { type: 'view', view: 'overview' }, null, 'g o'],
    [press('t'), 'g', { type: 'view', view: 'ai-chat' }, null, 'g t'],
    [press('r'), 'g', { type: 'view', view: 'referrers' }, null, 'after g, r is a view, not refresh'],
    [press('z'), 'g', null, null, 'g then an unknown letter does nothing and is forgotten'],
    [press('Escape'), 'g', { type: 'escape' }, null, 'escape cancels a pending g'],
    [press('R'), null, null, null, 'upper case is another key'],
    [press('x'), null, null, null, 'unknown key'],
  ]) assert.deepEqual(resolveShortcut(key, pending), { action, pending: after }, name);
});

test('[ and ] are read from the character, whatever the modifiers that typed it', () => {
  for (const [key, step, name] of [
    [press('[', { ctrlKey: true, altKey: true }), -1, 'AltGr+8 on a German layout under Windows (Ctrl+Alt)'],
    [press(']', { ctrlKey: true, altKey: true }), 1, 'AltGr+9 on a German layout under Windows'],
    [press('[', { altKey: true }), -1, 'Option+5 on a German Mac layout'],
    [press(']', { altKey: true }), 1, 'AltGr on Linux may report Alt'],
  ]) assert.deepEqual(resolveShortcut(key), { action: { type: 'period', step }, pending: null }, name);
  assert.deepEqual(resolveShortcut(press('[', { ctrlKey: true, altKey: true }), 'g'), { action: null, pending: null }, 'g then [ is forgotten');
});

test('never while typing, never with Ctrl, Alt or Meta', () => {
  for (const [key, pending, name] of [
    [press('r', { typing: true }), null, 'r typed in a field'],
    [press('?', { typing: true }), null, '? typed in the chat'],
    [press('o', { typing: true }), 'g', 'g then o typed'],
    [press('r', { ctrlKey: true }), null, 'Ctrl+R reloads in the browser'],
    [press('[', { metaKey: true }), null, 'Cmd+[ is the browser\'s back'],
    [press(']', { ctrlKey: true, altKey: true, typing: true }), null, '] typed with AltGr in a field'],
    [press('?', { metaKey: true }), null, 'Meta+?'],
    [press('Escape', { ctrlKey: true }), null, 'Ctrl+Escape is the desktop\'s'],
  ]) assert.deepEqual(resolveShortcut(key, pending), { action: null, pending: null }, name);
  assert.deepEqual(resolveShortcut(press('Escape', { typing: true })).action, { type: 'escape' }, 'escape leaves a field\'s menus too');
});

test('every view has its own letter, and the sheet lists them in sidebar order', () => {
  const ids = Object.keys(VIEWS);
  assert.deepEqual(Object.keys(VIEW_KEYS).sort(), [...ids].sort());
  assert.equal(new Set(Object.values(VIEW_KEYS)).size, ids.length, 'no letter used twice');
  for (const [id, key] of Object.entries(VIEW_KEYS)) {
    assert.deepEqual(resolveShortcut(press(key), 'g').action, { type: 'view', view: id });
  }
  const rows = buildViewShortcuts([{ id: 'pages', label: 'Pages' }, { id: 'gone', label: 'Gone' }, { id: 'overview', label: 'Overview' }]);
  assert.deepEqual(rows, [{ keys: ['g', 'p'], text: 'Go to Pages' }, { keys: ['g', 'o'], text: 'Go to Overview' }]);
});

test('period steps stop at both ends and skip a custom range', () => {
  const periods = ['7d', '30d', '90d', 'thismonth', 'lastmonth'];
  for (const [current, step, want] of [
    ['30d', 1, '90d'], ['30d', -1, '7d'], ['7d', -1, null], ['lastmonth', 1, null], ['custom', 1, null], ['custom', -1, null],
  ]) assert.equal(stepPeriod(periods, current, step), want, `${current} ${step}`);
});
