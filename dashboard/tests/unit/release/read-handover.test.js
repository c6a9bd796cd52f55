import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toHandoverText, fromHandoverText, placeFromHandoverText, HANDOVER_MAX_AGE_MS } from '../../../src/release/read-handover.js';
import { each } from '../helpers/each.js';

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

test('the user\'s place goes with the answers: view, period and custom dates, or nothing when malformed', () => {
  const place = { view: 'pages', period: 'custom', dateFrom: '2026-10-01', dateTo: '2026-10-31' };
  const withPlace = (p) => JSON.stringify({ siteUrl: SITE, at: 5, entries: ENTRIES, place: p });
  each([
    { name: 'round trip', text: toHandoverText(SITE, ENTRIES, 5, place), want: place },
    { name: 'a preset period without dates', text: withPlace({ view: 'overview', period: '7d', dateFrom: '', dateTo: '' }),
      want: { view: 'overview', period: '7d', dateFrom: '', dateTo: '' } },
    { name: 'no place: a page that did not hand one', text: toHandoverText(SITE, ENTRIES, 5), want: null },
    { name: 'another site', text: toHandoverText('https://other.example', ENTRIES, 5, place), want: null },
    { name: 'too old', text: toHandoverText(SITE, ENTRIES, 5 - HANDOVER_MAX_AGE_MS - 1, place), want: null },
    { name: 'view missing', text: withPlace({ ...place, view: '' }), want: null },
    { name: 'period not text', text: withPlace({ ...place, period: 7 }), want: null },
    { name: 'date not a day', text: withPlace({ ...place, dateFrom: '2026-10-01"><b>' }), want: null },
    { name: 'place a list', text: withPlace([place]), want: null },
  ], (c) => assert.deepEqual(placeFromHandoverText(c.text, SITE, 5), c.want));
  assert.deepEqual(fromHandoverText(toHandoverText(SITE, ENTRIES, 5, place), SITE, 5), ENTRIES, 'the answers as before');
});
