// A stand-in OpenAI-compatible chat service, mounted under /v1/ on the stand-in site's address.
//   site.model.endpoint        http://127.0.0.1:<port>/v1/chat/completions  (paste under "Custom")
//   site.model.modelsUrl       http://127.0.0.1:<port>/v1/models
//   site.model.setFault(key, { status, message, notJson, drop, emptyChoices, emptyBody, latencyMs, hold, times, appendText })
//     key: 'chat/completions', 'models' or '*'; `status` with `message` answers { error: { message } };
//     `hold` is a promise the answer waits for (a test releases it when its order needs the answer);
//     `times` limits the fault to the next n requests; `appendText` is added to an answer as its own
//     last line (e.g. a figure the data does not hold).
//   site.model.clearFault(key); site.model.requests; site.model.preflights; site.model.requestsTo(match);
//   await site.model.waitForRequest('chat/completions'); site.model.clearRequests()
// Site options: `modelKey` (a bearer key every request must carry; none by default),
// `models` (the ids listed), `modelLatencyMs` (delay before every answer).
import { applyCors, answerPreflight } from './cors.mjs';
import { readBody, parseJsonBody, sendJson, sendNotJson } from './http.mjs';
import { recordRequest, waitForRequest, matcher } from './request-log.mjs';
import { composeAnswer } from '../data/model-answer.mjs';

export const MODEL_PATH = '/v1/';
export const DEFAULT_MODELS = ['veltrano-demo', 'veltrano-demo-small'];
const CREATED = 1767225600; // fixed, so answers are the same on every run

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function isModelPath(path) {
  return path === '/v1' || path.startsWith(MODEL_PATH);
}

export function createModelState(options) {
  return {
    key: options.modelKey || '',
    models: options.models || DEFAULT_MODELS,
    latencyMs: options.modelLatencyMs || 0,
    faults: new Map(),
    requests: [],
    preflights: [],
    waiters: [],
    answered: 0,
  };
}

const STATUS_MESSAGES = {
  400: 'Invalid request.',
  401: 'Incorrect API key provided.',
  404: 'The model does not exist or you do not have access to it.',
  429: 'Rate limit reached. Please try again later.',
  500: 'The server had an error while processing your request.',
};

function sendModelError(res, status, message) {
  const type = status === 401 ? 'invalid_request_error' : status >= 500 ? 'server_error' : 'invalid_request_error';
  sendJson(res, status, { error: { message: message || STATUS_MESSAGES[status] || `Error ${status}.`, type, param: null, code: null } });
}

function takeModelFault(model, endpoint) {
  for (const key of [endpoint, '*']) {
    if (!key || !model.faults.has(key)) continue;
    const fault = model.faults.get(key);
    if (fault.times !== undefined && --fault.times <= 0) model.faults.delete(key);
    return fault;
  }
  return null;
}

const endpointOf = (path) => ({ '/v1/chat/completions': 'chat/completions', '/v1/models': 'models' })[path] || null;

function answerChat(model, res, body, appendText) {
  if (!body || !Array.isArray(body.messages)) {
    sendModelError(res, 400, "'messages' is a required property.");
    return;
  }
  const content = composeAnswer(body.messages) + (typeof appendText === 'string' ? `\n${appendText}` : '');
  model.answered += 1;
  const promptTokens = Math.ceil(JSON.stringify(body.messages).length / 4);
  const completionTokens = Math.ceil(content.length / 4);
  sendJson(res, 200, {
    id: `chatcmpl-demo-${model.answered}`,
    object: 'chat.completion',
    created: CREATED,
    model: typeof body.model === 'string' && body.model ? body.model : model.models[0],
    choices: [{ index: 0, message: { role: 'assistant', content }, finish_reason: 'stop' }],
    usage: { prompt_tokens: promptTokens, completion_tokens: completionTokens, total_tokens: promptTokens + completionTokens },
  });
}

// The fault's effect, or false when the request goes on normally.
async function applyFault(fault, req, res) {
  if (!fault) return false;
  if (fault.drop) req.socket.destroy();
  else if (fault.notJson) sendNotJson(res, fault.status || 200);
  else if (fault.status) sendModelError(res, fault.status, fault.message);
  else if (fault.emptyBody) res.writeHead(200, { 'Content-Type': 'application/json' }).end();
  else if (fault.emptyChoices) sendJson(res, 200, { id: 'chatcmpl-demo-empty', object: 'chat.completion', created: CREATED, choices: [] });
  else return false;
  return true;
}

export async function handleModelRequest(model, req, res, url, corsOrigins) {
  const endpoint = endpointOf(url.pathname);
  const raw = req.method === 'POST' ? await readBody(req) : { text: '' };
  recordRequest(model, req, url, endpoint, raw.text ?? '');
  applyCors(req, res, corsOrigins);
  if (req.method === 'OPTIONS') {
    answerPreflight(res);
    return;
  }
  const fault = takeModelFault(model, endpoint);
  const latency = (fault?.latencyMs ?? 0) || model.latencyMs;
  if (latency > 0) await delay(latency);
  if (fault?.hold) await fault.hold;
  if (await applyFault(fault, req, res)) return;

  const allowed = { 'chat/completions': 'POST', models: 'GET' }[endpoint];
  if (!allowed || req.method !== allowed) {
    sendModelError(res, 404, `Unknown request URL: ${req.method} ${url.pathname}.`);
    return;
  }
  if (model.key && req.headers.authorization !== `Bearer ${model.key}`) {
    sendModelError(res, 401);
    return;
  }
  if (endpoint === 'models') {
    sendJson(res, 200, { object: 'list', data: model.models.map((id) => ({ id, object: 'model', created: CREATED, owned_by: 'veltrano-demo' })) });
    return;
  }
  if (raw.tooLarge) {
    sendModelError(res, 413, 'The request body is too large.');
    return;
  }
  const parsed = parseJsonBody(raw.text);
  if (parsed.error) {
    sendModelError(res, 400, 'We could not parse the JSON body of your request.');
    return;
  }
  answerChat(model, res, parsed.value, fault?.appendText);
}

// The test-facing handle on one site's model service; `getModel` follows the site's resets.
export function createModelControls(getModel, baseUrl) {
  return {
    endpoint: `${baseUrl}/v1/chat/completions`,
    modelsUrl: `${baseUrl}/v1/models`,
    get key() { return getModel().key; },
    get models() { return [...getModel().models]; },
    get requests() { return getModel().requests; },
    get preflights() { return getModel().preflights; },
    setFault(key, fault) { getModel().faults.set(key, { ...fault }); },
    clearFault(key) { getModel().faults.delete(key); },
    requestsTo(match) { return getModel().requests.filter(matcher(match)); },
    clearRequests() { getModel().requests.length = 0; getModel().preflights.length = 0; },
    waitForRequest(match, opts) { return waitForRequest(getModel(), match, opts); },
  };
}
