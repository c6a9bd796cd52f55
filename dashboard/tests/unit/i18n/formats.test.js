// Figures in each language, as one table: counts in full and compact, durations, rates, money and
// chart days. English is the page's own; the others follow Intl in their locale and their units.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { fmt, fmtNumber, fmtSecs, fmtPct, fmtMoney, fmtShortDay } from '../../../src/ui/format.js';

const S = '\u00a0'; // non-breaking space
const N = '\u202f'; // narrow non-breaking space (French groups)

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
  ['fmtMoney(1234.5)', () => fmtMoney(1234.5), '$1,234.50', `1.234,50${S}$`, `1234,50${S}$`, `1${N}234,50${S}$`, '$1,234.50'],
  ['fmtShortDay("2026-11-20")', () => fmtShortDay('2026-11-20'), 'Nov 20', '20. Nov.', '20 nov', '20 nov.', '11月20日'],
];
const LANGS = ['en', 'de', 'es', 'fr', 'ja'];

after(() => setLanguage('en'));

test('every formatter in every language', () => {
  const wrong = [];
  LANGS.forEach((lang, i) => {
    setLanguage(lang, {});
    for (const [what, call, ...want] of TABLE) {
      const got = call();
      if (got !== want[i]) wrong.push(`${lang} ${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want[i])}`);
    }
  });
  assert.deepEqual(wrong, []);
});
