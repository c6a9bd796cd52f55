import { test } from 'node:test';
import assert from 'node:assert/strict';
import { VIEWS, viewOf, START_VIEW } from '../../../src/views/index.js';
import { createState } from '../../../src/store/state.js';
import { each } from '../helpers/each.js';

test('view table: each view with its sidebar text, title and renderer; the start view is named', () => {
  assert.equal(START_VIEW, createState().view, 'the view shown at start is the one active in the markup');
  assert.ok(viewOf(START_VIEW));
  for (const [id, view] of Object.entries(VIEWS)) {
    assert.match(id, /^[a-z]+(-[a-z]+)*$/, id);
    assert.equal(typeof view.render, 'function', id);
    assert.ok(view.label && view.title, id);
  }
  assert.deepEqual([VIEWS.pages.title, VIEWS.clicks.title, VIEWS['ai-chat'].title], ['Top Pages', 'Click Tracking', 'AI Assistant']);
});

test('viewOf: only the table\'s own names', () => {
  assert.equal(viewOf('overview'), VIEWS.overview);
  each(['constructor', 'toString', '__proto__', '', undefined], (name) => assert.equal(viewOf(name), null, String(name)));
});
