// The same figure reaches the page along many paths (a view's cell, an alert, a note's refusal, a
// chat's cut note, a chart's table, a change beside a KPI). Each must write it as formats.js does in
// every language, so a path that formats on its own shows here as the language where it differs.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { fmtNumber, fmtPct, fmtShare, fmtOneDecimal, formatClock, formatWeekday, formatMarkDay } from '../../../src/i18n/formats.js';
import { cutNote } from '../../../src/ai/chat-history.js';
import { parseNotesFile } from '../../../src/notes/notes-model.js';
import { buildHeatmapSummary } from '../../../src/views/heat/click-model.js';
import { findTrafficChange, stepLiveness } from '../../../src/alerts/detection.js';
import { toFigureText } from '../../../src/ui/chart-table-model.js';
import { buildDelta, toSpokenChange } from '../../../src/views/overview/compare-model.js';
import { formatAsOf } from '../../../src/ui/as-of.js';
import { shiftDay } from '../../../src/lib/days.js';
import { PAGE_LANGUAGES } from '../../../../scripts/i18n-build.mjs';

const catalogs = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../../../src/i18n/messages/${lang}.js`)).default])));
const LANGS = ['en', ...PAGE_LANGUAGES];
after(() => setLanguage('en'));

const notesError = (text) => {
  try {
    parseNotesFile(text);
    return '';
  } catch (err) {
    return err.message;
  }
};
// Yesterday twice the usual 600 visits: 1,240 views against a median of 600.
const Y = '2026-12-15';
const daily = [0, 7, 14, 21, 28].map((n) => ({ day: shiftDay(Y, -n), views: n ? 600 : 1240 }));
const at = new Date(2026, 11, 16, 9, 5).getTime();

// [path, the text it writes, what it must hold]
const PATHS = () => [
  ['a chat answer cut', cutNote(123456), fmtNumber(123456)],
  ['a notes file too long', notesError(JSON.stringify(Array(20001).fill({}))), fmtNumber(20001)],
  ['a heat map in words', buildHeatmapSummary('/', 12345, []), fmtNumber(12345)],
  ['a traffic alert: its count', findTrafficChange(daily, Y, 'shop')?.text, fmtNumber(1240)],
  ['a traffic alert: its ratio', findTrafficChange(daily, Y, 'shop')?.text, fmtOneDecimal(1240 / 600)],
  ['a traffic alert: its weekday', findTrafficChange(daily, Y, 'shop')?.text, formatWeekday(Y)],
  ['a down alert: its time', stepLiveness({ failSince: at, lastCheck: at }, { answered: false, at: at + 10 * 60000, name: 'shop' }).alert?.text, formatClock(at)],
  ['a chart table figure', toFigureText(12345), fmtNumber(12345)],
  ['a change beside a KPI', buildDelta(1124, 1000).text, `▲ ${fmtPct(12.4)}`],
  ['a change spoken', toSpokenChange(buildDelta(1124, 1000)), fmtPct(12.4)],
  ['a list share', fmtShare('12.4'), fmtPct(12.4)],
  ['figures stored today', formatAsOf(at, at + 60000), formatClock(at)],
  ['figures stored earlier', formatAsOf(at, at + 5 * 86400000), formatMarkDay(at)],
];

test('every path writes a figure, a rate, a time and a day as formats.js does, in every language', () => {
  const wrong = [];
  for (const lang of LANGS) {
    setLanguage(lang, catalogs[lang] || null);
    for (const [path, text, part] of PATHS()) {
      if (!String(text ?? '').includes(part)) wrong.push(`${lang} ${path}: ${JSON.stringify(text)} lacks ${JSON.stringify(part)}`);
    }
  }
  assert.deepEqual(wrong, []);
});

// A change and a rate of the same size read alike; English as fmtPct writes it, without a space.
test('a change is written as a rate is, per language', () => {
  const want = { en: '▲ 12.4%', de: '▲ 12,4\u00a0%', es: '▲ 12,4\u00a0%', fr: '▲ 12,4\u00a0%', ja: '▲ 12.4%' };
  const got = {};
  for (const lang of LANGS) {
    setLanguage(lang, catalogs[lang] || null);
    got[lang] = buildDelta(1124, 1000).text;
  }
  assert.deepEqual(got, want);
});
