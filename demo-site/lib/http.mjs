// Answer helpers in the shapes WordPress uses: the plugin's envelope and the REST API's error object.

export function sendJson(res, status, value, headers = {}) {
  const body = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json; charset=UTF-8', 'Content-Length': Buffer.byteLength(body), ...headers });
  res.end(body);
}

export function sendData(res, data) {
  sendJson(res, 200, { ok: true, data });
}

// WordPress errors carry `code`, `message` and `data.status`.
export function sendError(res, status, code, message) {
  sendJson(res, status, { code, message, data: { status } });
}

export const STANDARD_ERRORS = {
  400: ['rest_invalid_param', 'Invalid parameter(s).'],
  401: ['rest_forbidden', 'Sorry, you are not allowed to do that.'],
  403: ['rest_forbidden', 'Sorry, you are not allowed to do that.'],
  404: ['rest_no_route', 'No route was found matching the URL and request method.'],
  500: ['internal_server_error', 'There has been a critical error on this website.'],
  502: ['bad_gateway', 'Bad gateway.'],
  503: ['service_unavailable', 'Service temporarily unavailable.'],
};

export function sendStatus(res, status) {
  const [code, message] = STANDARD_ERRORS[status] || ['vlt_error', `Error ${status}.`];
  sendError(res, status, code, message);
}

// What PHP prints when the plugin crashes before WordPress can answer in JSON.
export const NOT_JSON_BODY = '<!DOCTYPE html>\n<html><head><title>WordPress &rsaquo; Error</title></head>'
  + '<body><p>There has been a critical error on this website.</p></body></html>\n';

export function sendNotJson(res, status = 200) {
  res.writeHead(status, { 'Content-Type': 'text/html; charset=UTF-8', 'Content-Length': Buffer.byteLength(NOT_JSON_BODY) });
  res.end(NOT_JSON_BODY);
}

export const MAX_BODY_BYTES = 1 << 20;

// -> { text } or { tooLarge: true }; the rest of an oversized body is not read.
export function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        resolve({ tooLarge: true });
        req.pause();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve({ text: Buffer.concat(chunks).toString('utf8') }));
    req.on('error', reject);
  });
}

export function parseJsonBody(text) {
  if (!text) return { value: undefined };
  try {
    return { value: JSON.parse(text) };
  } catch {
    return { error: true };
  }
}

export function parseCookies(header) {
  const out = {};
  for (const part of String(header || '').split(';')) {
    const i = part.indexOf('=');
    if (i > 0) out[part.slice(0, i).trim()] = part.slice(i + 1).trim();
  }
  return out;
}
