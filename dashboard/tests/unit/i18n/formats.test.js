// Figures in each language, as one table: counts in full and compact, durations, rates, money and
// chart days, and the time of stored figures. English is the page's own; the others follow Intl in
// their locale, their units and their catalogs.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setLanguage, LANGUAGES } from '../../../src/i18n/i18n.js';
import { formatAsOf } from '../../../src/ui/as-of.js';
import {
  formatDay, formatDayRange, formatMoment, formatWeekday, formatClock, formatMarkMoment,
  fmt, fmtNumber, fmtSecs, fmtPct, fmtShare, fmtOneDecimal, fmtMoney, fmtShortDay,
  FORMATS,
} from '../../../src/i18n/formats.js';
import { PAGE_LANGUAGES } from '../../../../scripts/i18n-build.mjs';

const catalogs = Object.fromEntries(await Promise.all(PAGE_LANGUAGES.map(async (lang) =>
  [lang, (await import(`../../../src/i18n/messages/${lang}.js`)).default])));
// Local times, as the user's computer shows them.
const at = (y, m, d, h = 0, min = 0) => new Date(y, m - 1, d, h, min).getTime();
const NOW = at(2026, 12, 15, 14, 50);

const S = '\u00a0'; // non-breaking space
const N = '\u202f'; // narrow non-breaking space (French groups)
const T = '\u2009'; // thin space (around a span's dash)

// [what, call, en, de, es, fr, ja]
const TABLE = [
  ['fmt(999)', () => fmt(999), '999', '999', '999', '999', '999'],
  ['fmt(1250)', () => fmt(1250), '1.3K', `1,3${S}Tsd.`, `1,3${S}mil`, `1,3${S}k`, '1,250'],
  ['fmt(13000)', () => fmt(13000), '13.0K', `13,0${S}Tsd.`, `13,0${S}mil`, `13,0${S}k`, '1.3万'],
  ['fmt(999999)', () => fmt(999999), '1000.0K', `1000,0${S}Tsd.`, `1000,0${S}mil`, `1000,0${S}k`, '100.0万'],
  ['fmt(1234567)', () => fmt(1234567), '1.2M', `1,2${S}Mio.`, `1,2${S}M`, `1,2${S}M`, '123.5万'],
  ['fmt(2500000000)', () => fmt(2500000000), '2500.0M', `2500,0${S}Mio.`, `2500,0${S}M`, `2500,0${S}M`, '25.0億'],
  ['fmt(-1500)', () => fmt(-1500), '-1,500', '-1.500', '-1500', `-1${N}500`, '-1,500'],
  ['fmtNumber(12345)', () => fmtNumber(12345), '12,345', '12.345', '12.345', `12${N}345`, '12,345'],
  ['fmtSecs(45)', () => fmtSecs(45), '45s', `45${S}s`, `45${S}s`, `45${S}s`, '45秒'],
  ['fmtSecs(125)', () => fmtSecs(125), '2m 5s', `2${S}min 5${S}s`, `2${S}min 5${S}s`, `2${S}min 5${S}s`, '2分5秒'],
  ['fmtPct(33.333)', () => fmtPct(33.333), '33.3%', `33,3${S}%`, `33,3${S}%`, `33,3${S}%`, '33.3%'],
  ['fmtShare("42.3")', () => fmtShare('42.3'), '42.3%', `42,3${S}%`, `42,3${S}%`, `42,3${S}%`, '42.3%'],
  ['fmtShare("0"): nothing counted stays whole', () => fmtShare('0'), '0%', `0${S}%`, `0${S}%`, `0${S}%`, '0%'],
  ['fmtOneDecimal(1051)', () => fmtOneDecimal(1051), '1,051.0', '1.051,0', '1051,0', `1${N}051,0`, '1,051.0'],
  ['fmtMoney(1234.5)', () => fmtMoney(1234.5), '$1,234.50', `1.234,50${S}$`, `1234,50${S}$`, `1${N}234,50${S}$`, '$1,234.50'],
  ['fmtShortDay("2026-11-20")', () => fmtShortDay('2026-11-20'), 'Nov 20', '20. Nov.', '20 nov', '20 nov.', '11月20日'],
  ['formatDay("2027-01-03")', () => formatDay('2027-01-03'), 'Jan 3, 2027', '3. Jan. 2027', '3 ene 2027', '3 janv. 2027', '2027年1月3日'],
  ['formatDay of no day', () => formatDay('soon'), 'soon', 'soon', 'soon', 'soon', 'soon'],
  ['formatDayRange(Nov 2, Dec 1)', () => formatDayRange('2026-11-02', '2026-12-01'), `Nov 2${T}–${T}Dec 1, 2026`,
    `2. Nov.${T}–${T}1. Dez. 2026`, `2 nov${T}–${T}1 dic 2026`, `2 nov.${T}–${T}1 déc. 2026`, '2026/11/02～2026/12/01'],
  ['formatMoment(4 Jan 22:53)', () => formatMoment(new Date(2027, 0, 4, 22, 53)), `Jan 4, 2027, 10:53 PM`,
    '04.01.2027, 22:53', '4 ene 2027, 22:53', '4 janv. 2027, 22:53', '2027/01/04 22:53'],
  ['formatWeekday("2026-12-15")', () => formatWeekday('2026-12-15'), 'Tuesday', 'Dienstag', 'martes', 'mardi', '火曜日'],
  ['formatClock(9:05)', () => formatClock(new Date(2027, 0, 4, 9, 5)), '09:05', '09:05', '09:05', '09:05', '09:05'],
  ['formatMarkMoment(4 Jan 22:53)', () => formatMarkMoment(new Date(2027, 0, 4, 22, 53)), '4 Jan, 22:53',
    '4. Jan., 22:53', '4 ene, 22:53', '4 janv., 22:53', '1月4日 22:53'],
  ['as of today', () => formatAsOf(at(2026, 12, 15, 9, 5), NOW), 'as of 09:05', 'Stand 09:05', 'a las 09:05', 'état à 09:05', '09:05時点'],
  ['as of a day', () => formatAsOf(at(2026, 12, 3), NOW), 'as of 3 Dec', 'Stand 3. Dez.', 'al 3 dic', 'état au 3 déc.', '12月3日時点'],
  ['as of last year', () => formatAsOf(at(2025, 9, 3), NOW), 'as of 3 Sept 2025', 'Stand 3. Sept. 2025', 'al 3 sept 2025', 'état au 3 sept. 2025', '2025年9月3日時点'],
];
const LANGS = ['en', 'de', 'es', 'fr', 'ja'];

after(() => setLanguage('en'));

test('every formatter in every language', () => {
  const wrong = [];
  LANGS.forEach((lang, i) => {
    setLanguage(lang, catalogs[lang] || null);
    for (const [what, call, ...want] of TABLE) {
      const got = call();
      if (got !== want[i]) wrong.push(`${lang} ${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want[i])}`);
    }
  });
  assert.deepEqual(wrong, []);
});

// A language without its full row would write figures with holes ("undefined%") or not at all.
test('every language of the menu has a full row of the formats table, English too', () => {
  const fields = ['marks', 'mins', 'pct', 'secs', 'units'];
  assert.deepEqual(Object.keys(FORMATS).sort(), Object.keys(LANGUAGES).sort());
  for (const [lang, row] of Object.entries(FORMATS)) assert.deepEqual(Object.keys(row).sort(), fields, lang);
});
