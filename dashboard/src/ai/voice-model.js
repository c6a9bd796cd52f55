// What the speech side of the chat needs from a message and from the provider record. Pure.
import { language } from '../i18n/i18n.js';

// label: its message.
export const VOICE_LANGUAGES = [
  { value: 'en-US', label: 'voice.enUS' },
  { value: 'en-GB', label: 'voice.enGB' },
  { value: 'es-ES', label: 'voice.esES' },
  { value: 'fr-FR', label: 'voice.frFR' },
  { value: 'de-DE', label: 'voice.deDE' },
];
// Offered where it is the page's language or the voice already chosen.
export const JAPANESE_VOICE = { value: 'ja-JP', label: 'voice.jaJP' };

// A record that never chose a voice speaks the page's language (English: the first, en-US).
export const defaultVoiceLang = () => [...VOICE_LANGUAGES, JAPANESE_VOICE]
  .find((v) => v.value.startsWith(`${language}-`)).value;

// The voices the settings offer for a record's choice.
export const voiceLanguagesFor = (chosen) => (language === 'ja' || chosen === JAPANESE_VOICE.value
  ? [...VOICE_LANGUAGES, JAPANESE_VOICE] : VOICE_LANGUAGES);

// Tags become spaces and white space collapses; markdown markers stay as they are.
export function toSpokenText(text) {
  return String(text ?? '').replace(/<[^>]+>/g, ' ').replace(/\s+/g, ' ').trim();
}

export function buildSpeechSettings(record) {
  return { lang: record?.voiceLang || defaultVoiceLang(), rate: Number(record?.voiceSpeed) || 1.0 };
}
