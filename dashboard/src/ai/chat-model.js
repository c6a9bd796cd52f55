// The chat's fixed texts, the request sent to the provider and the choice of the answer. Pure.
import { t, texts, language, LANGUAGES } from '../i18n/i18n.js';

export const SYSTEM_PROMPT = [
  'You are a privacy-first analytics assistant. Answer based ONLY on the provided data. Never invent numbers. Be concise but helpful.',
  '',
  'When a chart would help, output a JSON chart block EXACTLY like this (no extra text inside the block):',
  '```chart',
  '{"type":"bar","labels":["A","B"],"datasets":[{"label":"Views","data":[10,20]}]}',
  '```',
  'Types: bar, line, doughnut. Always include labels and datasets array.',
  '',
  'Format your response using markdown: **bold**, *italic*, `code`, and lists.',
  '',
  'If asked for a specific chart (e.g. "pageviews chart"), generate the chart from the data and include it.',
].join('\n');

// The chips and the questions they send, in the page's language.
export const QUICK_QUESTIONS = [
  texts({ label: 'quick.overview', question: 'quick.overviewQ' }),
  texts({ label: 'quick.pages', question: 'quick.pagesQ' }),
  texts({ label: 'quick.browsers', question: 'quick.browsersQ' }),
  texts({ label: 'quick.referrers', question: 'quick.referrersQ' }),
  texts({ label: 'quick.chart', question: 'quick.chartQ' }),
  texts({ label: 'quick.bounce', question: 'quick.bounceQ' }),
];

export const CHAT_TEXTS = texts({
  greeting: 'chat.greeting',
  cleared: 'chat.cleared',
  confirmClear: 'chat.confirmClear',
  connectionError: 'chat.connectionError',
  noAnswer: 'chat.noAnswer',
  keyUnread: 'chat.keyUnread',
  keyMissing: 'chat.keyMissing',
  notKept: 'chat.notKept',
});

// The model is asked for the page's language; the figures it is sent stay as the site gave them.
// The prompt is written in English, so a model answers in it unasked; another language is named
// in English and in itself ("German (Deutsch)").
const PROMPT_LANGUAGE = 'en';
function answerIn() {
  if (language === PROMPT_LANGUAGE) return '';
  return `\n\nAlways answer in ${new Intl.DisplayNames(PROMPT_LANGUAGE, { type: 'language' }).of(language)} (${LANGUAGES[language]}).`;
}

export const DEFAULT_CHAT_MODEL = 'gpt-4o-mini';
const MAX_TOKENS = 800;

// Surrounding white space and every U+FEFF go; an empty result means nothing is sent.
export function cleanQuestion(text) {
  return String(text ?? '').replace(/\uFEFF/g, '').trim();
}

export function formatMessageCount(n) {
  return t('chat.count', { n });
}

// Exactly three fields: no temperature, no streaming flag, no tools.
export function buildChatRequest(context, question, model) {
  return {
    model: model || DEFAULT_CHAT_MODEL,
    messages: [
      { role: 'system', content: `${SYSTEM_PROMPT}${answerIn()}\n\nData:\n${JSON.stringify(context, null, 2)}` },
      { role: 'user', content: question },
    ],
    max_tokens: MAX_TOKENS,
  };
}

export function buildChatHeaders(apiKey) {
  const headers = { 'Content-Type': 'application/json' };
  if (apiKey) headers.Authorization = `Bearer ${apiKey}`;
  return headers;
}

const nonEmptyText = (v) => typeof v === 'string' && v !== '';

// -> { text, kind }: kind 'answer' (the model's text), 'error' (the provider's own message)
// or 'empty' (the fixed text). Without a success status the choices are not taken as an answer.
export function pickAnswer(body, ok = true) {
  const content = ok ? body?.choices?.[0]?.message?.content : undefined;
  if (nonEmptyText(content)) return { text: content, kind: 'answer' };
  const message = body?.error?.message;
  if (nonEmptyText(message)) return { text: message, kind: 'error' };
  return { text: CHAT_TEXTS.noAnswer, kind: 'empty' };
}
