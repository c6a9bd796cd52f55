import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkNumbers, collectFigures, formatUncheckedNote } from '../../../src/ai/number-check.js';

// A small site context in the shape the chat sends: every figure below differs from the others.
const CONTEXT = {
  overview: {
    pageviews: 8812, sessions: 3120, bounce_rate: 42.7, avg_time: 125,
    daily: [{ day: '2026-12-01', views: 300 }, { day: '2026-12-02', views: 412 }, { day: '2026-12-03', views: 1250000 }],
  },
  pages: [{ page: '/blog/2024/post-17', views: 640 }, { page: '/pricing', views: 75 }],
  audience: { browser_labels: [{ label: 'Chrome 120', count: 61 }] },
};
const FIGURES = collectFigures(CONTEXT);

// [answer text, the numbers checked as [text, found], name]
const CASES = [
  ['You had 8,812 pageviews.', [['8,812', true]], 'thousands separator'],
  ['You had 8812 pageviews.', [['8812', true]], 'no separator'],
  ['You had 8.8K pageviews.', [['8.8K', true]], 'K suffix, rounded to the precision shown'],
  ['You had 9K pageviews.', [['9K', true]], 'K suffix without decimals'],
  ['You had 8.7K pageviews.', [['8.7K', false]], 'K suffix that rounds elsewhere'],
  ['Peak day: 1.25M views, or 1.3 M.', [['1.25M', true], ['1.3 M', true]], 'M suffix'],
  ['Bounce rate 42.7% (about 43%).', [['42.7%', true], ['43%', true]], 'percentages at two precisions'],
  ['Bounce rate 42.7 percent, 44%.', [['42.7 percent', true], ['44%', false]], 'percent in words; a wrong one'],
  ['A bounce rate of 42.7 overall.', [['42.7', true]], 'percentage written without the sign'],
  ['Average time 2m 5s, or 125s, or 2 minutes.', [['2m 5s', true], ['125s', true], ['2 minutes', true]], 'durations'],
  ['Average time 3m 5s.', [['3m 5s', false]], 'a wrong duration'],
  ['About 8,800 pageviews.', [['8,800', true]], 'trailing zeros of a large number may be rounded'],
  ['Exactly 8,900 pageviews.', [['8,900', false]], 'but not to a different hundred'],
  ['Pages had 715 views in all over 3 days.', [['715', true], ['3', true]], 'a column sum and a list length'],
  ['We saw 9,999 visits.', [['9,999', false]], 'an invented number'],
  ['Chrome 120 leads, post 17 is read most.', [['120', true], ['17', true]], 'numbers inside the data strings'],
  ['Figures for 2026, since 2025.', [], 'years'],
  ['On 2026-12-01 and 12/03/2026 at 14:32, Dec 3 and 2 December.', [], 'dates and times'],
  ['Your top 5 pages, the first 3 of them.', [], 'ranks'],
  ['Support is 24/7, for 1/2 of visitors.', [], 'slashes are not figures'],
  ['Runs plugin version 2.4 on PHP 8.2.1.', [], 'version numbers'],
  ['1. Home\n2) About\n  3. Blog', [], 'list numbering'],
  ['The 2nd and 3rd pages; h1 tags; 3x more.', [], 'ordinals and numbers inside words'],
  ['', [], 'empty answer'],
];

test('numbers of an answer are matched against the figures sent, false friends left out', () => {
  for (const [text, want, name] of CASES) {
    const got = checkNumbers(text, FIGURES).map((n) => [n.text, n.found]);
    assert.deepEqual(got, want, name);
  }
});

// An answer in a language that writes a decimal comma: [text, the numbers checked, name].
const COMMA_CASES = [
  ['Sie hatten 8.812 Seitenaufrufe.', [['8.812', true]], 'German thousands'],
  ['Absprungrate 42,7\u00a0% bei 1.250.000 Aufrufen.', [['42,7\u00a0%', true], ['1.250.000', true]], 'a decimal comma and two groups'],
  ['Vous avez eu 8\u202f812 pages vues, 42,7\u00a0%.', [['8\u202f812', true], ['42,7\u00a0%', true]], 'French narrow spaces'],
  ['Tuviste 8812 páginas vistas y 9.999 visitas.', [['8812', true], ['9.999', false]], 'Spanish: an invented figure still found'],
  ['Am 20.11.2026 mit Version 2.4.26.', [], 'a day and a version stay exempt'],
];

test('in a language with a decimal comma its own number forms are read', () => {
  for (const [text, want, name] of COMMA_CASES) {
    const got = checkNumbers(text, FIGURES, [], ',').map((n) => [n.text, n.found]);
    assert.deepEqual(got, want, name);
  }
  assert.deepEqual(checkNumbers('You had 8,812 pageviews.', FIGURES, [], '.').map((n) => n.found), [true], 'English as before');
});

test('spans point into the text, so the page can mark exactly them', () => {
  const text = 'We saw 9,999 visits and 8.8K pageviews.';
  const spans = checkNumbers(text, FIGURES);
  assert.deepEqual(spans.map((s) => text.slice(s.start, s.end)), ['9,999', '8.8K']);
});

test("counts of the answer's own lists count as figures", () => {
  assert.deepEqual(checkNumbers('These 4 pages lead.', FIGURES).map((n) => n.found), [false]);
  assert.deepEqual(checkNumbers('These 4 pages lead.', FIGURES, [4]).map((n) => n.found), [true]);
});

test('figures: numbers, numbers in strings, list lengths and column sums; nothing else', () => {
  const figures = collectFigures({ a: [{ v: 2, w: 'x9' }, { v: 3 }], b: { c: -4, d: null, e: true, f: NaN } });
  for (const f of [2, 3, 9, 5, 4]) assert.ok(figures.includes(f), `has ${f}`);
  assert.ok(!figures.includes(1) && !figures.includes(0), 'booleans and null give nothing');
  assert.deepEqual(collectFigures(null), []);
  assert.deepEqual(collectFigures([1, 2]).sort(), [1, 2, 3], 'a list of numbers: its values, length and sum, once each');
});

test('the note counts the numbers that could not be checked', () => {
  assert.equal(formatUncheckedNote(1), '1 number in this answer could not be checked against your site data.');
  assert.equal(formatUncheckedNote(3), '3 numbers in this answer could not be checked against your site data.');
});
