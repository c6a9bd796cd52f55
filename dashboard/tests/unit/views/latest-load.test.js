import { test } from 'node:test';
import assert from 'node:assert/strict';
import { takeTicket } from '../../../src/views/latest-load.js';
import { each } from '../helpers/each.js';

const container = () => ({ id: 'vlt-view-overview' });

test('the newest ticket of a slot is the current one; other slots keep theirs', () => {
  each([
    { name: 'a view\'s name', slot: 'pages', other: 'referrers' },
    { name: 'a view\'s container', slot: container(), other: container() },
    { name: 'a container beside a name', slot: container(), other: 'overview' },
  ], (c) => {
    const first = takeTicket(c.slot);
    const besides = takeTicket(c.other);
    assert.equal(first(), true, 'a ticket is current when taken');
    const second = takeTicket(c.slot);
    assert.equal(first(), false, 'a newer drawing of the slot ends the earlier one');
    assert.equal(second(), true);
    assert.equal(besides(), true, 'another slot is untouched');
    takeTicket(c.slot);
    assert.equal(second(), false);
  });
});
