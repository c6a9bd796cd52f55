// What goes to the model service with each question, said before it goes: the five summaries of the
// site's figures, the period's notes unless the user keeps them back, and the compared period's
// figures when a comparison is chosen. The notes choice is kept for every site.
import { KEYS } from '../store/keys.js';
import { readText, writeText } from '../store/storage.js';
import { t, locale, language } from '../i18n/i18n.js';

// The views whose figures the five ai/tool summaries hold, in the order they are sent.
const SUMMARY_VIEWS = ['nav.overview', 'nav.pages', 'nav.audience', 'nav.referrers', 'nav.behavior'];

export const readSendNotes = () => readText(KEYS.aiSendNotes) !== 'off';
export const writeSendNotes = (on) => writeText(KEYS.aiSendNotes, on ? 'on' : 'off');

const joined = (items) => new Intl.ListFormat(locale || language, { type: 'conjunction' }).format(items);
// A plain run of names inside brackets, without an "and".
const named = (items) => items.join(language === 'ja' ? '、' : ', ');

// notes: how many notes of the period would go (0 when none, or when they are kept back);
// comparing: whether the compared period's figures go too. -> the sentence, as text.
export function describeSends({ notes, comparing }) {
  const parts = [t('chat.sendsFigures', { views: named(SUMMARY_VIEWS.map((key) => t(key))) })];
  if (notes > 0) parts.push(t('chat.sendsNotes', { n: notes }));
  if (comparing) parts.push(t('chat.sendsComparison'));
  return t('chat.sends', { what: joined(parts) });
}
