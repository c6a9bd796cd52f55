// What the speech side of the chat needs from a message and from the provider record. Pure.

export const VOICE_LANGUAGES = [
  { value: 'en-US', label: 'English (US)' },
  { value: 'en-GB', label: 'English (UK)' },
  { value: 'es-ES', label: 'Spanish' },
  { value: 'fr-FR', label: 'French' },
  { value: 'de-DE', label: 'German' },
];

// Tags become spaces and white space collapses; markdown markers stay as they are.
export function toSpokenText(text) {
  return String(text ?? '').replace(/<[^>]+>/g, ' ').replace(/\s+/g, ' ').trim();
}

export function buildSpeechSettings(record) {
  return { lang: record?.voiceLang || 'en-US', rate: Number(record?.voiceSpeed) || 1.0 };
}
