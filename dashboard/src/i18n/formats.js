// How figures are written in each language, beyond what Intl does by itself. English keeps the
// page's own rules ("1.3K", "2m 5s", "43.0%"). Compact counts use the language's usual units,
// largest first ([at least, suffix]: Japanese counts in 万 and 億); a figure's one decimal and the
// rest come from Intl in the language's locale. The spaces are non-breaking.
const SPACED = { secs: '{s}\u00a0s', mins: '{m}\u00a0min {s}\u00a0s', pct: '{n}\u00a0%' };

export const FORMATS = {
  en: { units: [[1e6, 'M'], [1e3, 'K']], secs: '{s}s', mins: '{m}m {s}s', pct: '{n}%' },
  de: { units: [[1e6, '\u00a0Mio.'], [1e3, '\u00a0Tsd.']], ...SPACED },
  es: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0mil']], ...SPACED },
  fr: { units: [[1e6, '\u00a0M'], [1e3, '\u00a0k']], ...SPACED },
  ja: { units: [[1e8, '億'], [1e4, '万']], secs: '{s}秒', mins: '{m}分{s}秒', pct: '{n}%' },
};
