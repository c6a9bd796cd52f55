// The chat's fixed texts, the request sent to the provider and the choice of the answer. Pure.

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

export const QUICK_QUESTIONS = [
  { label: 'Traffic overview', question: 'What is my traffic overview?' },
  { label: 'Top pages', question: 'Show me my top pages' },
  { label: 'Browsers', question: 'What browsers do my visitors use?' },
  { label: 'Referrers', question: 'Where is my traffic coming from?' },
  { label: 'Pageviews chart', question: 'Show me a chart of daily pageviews' },
  { label: 'Bounce rate', question: 'What is my bounce rate trend?' },
];

export const CHAT_TEXTS = {
  greeting: 'Hello! I can analyze your Veltrano data. Ask me anything — or pick a quick question above.',
  cleared: 'Conversation cleared. How can I help?',
  confirmClear: 'Clear this conversation?',
  connectionError: 'Connection error. Check your AI provider endpoint and network.',
  noAnswer: 'Unable to generate a response. Check your AI provider settings.',
  keyUnread: 'Your AI key could not be read from your keyring, so nothing was sent. Unlock the keyring and ask again, or enter the key in AI Settings.',
  keyMissing: 'Your AI key is no longer in your keyring, so nothing was sent. Enter it again in AI Settings.',
  notKept: 'This message could not be kept: the storage on this device is full.',
};

export const DEFAULT_CHAT_MODEL = 'gpt-4o-mini';
const MAX_TOKENS = 800;

// Surrounding white space and every U+FEFF go; an empty result means nothing is sent.
export function cleanQuestion(text) {
  return String(text ?? '').replace(/\uFEFF/g, '').trim();
}

export function formatMessageCount(n) {
  return `${n} ${n === 1 ? 'message' : 'messages'}`;
}

// Exactly three fields: no temperature, no streaming flag, no tools.
export function buildChatRequest(context, question, model) {
  return {
    model: model || DEFAULT_CHAT_MODEL,
    messages: [
      { role: 'system', content: `${SYSTEM_PROMPT}\n\nData:\n${JSON.stringify(context, null, 2)}` },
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
