import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHandoverText, fromHandoverText, HANDOVER_MAX_AGE_MS } from '../../src/read-handover.js';
import { each } from './helpers/each.js';

const SITE = 'https://shop.example';
const ENTRIES = { [SITE + '/wp-json/vlt/v1/overview?period=30d']: { pageviews: 12 } };

test('a handover is taken by the next page of the same site while it is fresh', () => {
  const text = toHandoverText(SITE, ENTRIES, 1000);
  each([
    { name: 'at once', site: SITE, now: 1000, want: ENTRIES },
    { name: 'at the age limit', site: SITE, now: 1000 + HANDOVER_MAX_AGE_MS, want: ENTRIES },
    { name: 'too old: a later reload', site: SITE, now: 1001 + HANDOVER_MAX_AGE_MS, want: {} },
    { name: 'from the future: clock moved back', site: SITE, now: 999, want: {} },
    { name: 'another site', site: 'https://other.example', now: 1000, want: {} },
    { name: 'no active site', site: '', now: 1000, want: {} },
  ], (c) => assert.deepEqual(fromHandoverText(text, c.site, c.now), c.want));
});

test('a missing or damaged handover gives nothing', () => {
  each([
    { name: 'absent', text: null },
    { name: 'not JSON', text: '{"siteUrl":' },
    { name: 'not an object', text: '42' },
    { name: 'entries a list', text: JSON.stringify({ siteUrl: SITE, at: 5, entries: [1] }) },
    { name: 'no time', text: JSON.stringify({ siteUrl: SITE, entries: ENTRIES }) },
  ], (c) => assert.deepEqual(fromHandoverText(c.text, SITE, 5), {}));
});
