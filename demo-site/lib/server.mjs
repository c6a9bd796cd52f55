// Request handling: the model service under /v1/; else log, CORS, test routes, faults, then the REST API or the hosted page.
import { NAMESPACE, REPORTS, ACTIONS, endpointOf } from './endpoints.mjs';
import { HANDLERS, handleIndex } from './handlers.mjs';
import { authenticate, checkNonce } from './auth.mjs';
import { applyCors, answerPreflight } from './cors.mjs';
import { readBody, parseJsonBody, sendData, sendError, sendStatus, sendNotJson } from './http.mjs';
import { APP_PATH, servePageHost } from './page-host.mjs';
import { sendNotFound } from './static-files.mjs';
import { recordRequest } from './request-log.mjs';
import { takeFault } from './faults.mjs';
import { isModelPath, handleModelRequest } from './model-service.mjs';

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function createHandler(site) {
  return async (req, res) => {
    try {
      await handle(site, req, res);
    } catch (err) {
      if (!res.headersSent) sendError(res, 500, 'internal_server_error', `Stand-in failure: ${err.message}`);
      else res.destroy();
    }
  };
}

async function handle(site, req, res) {
  const url = new URL(req.url, 'http://stand-in');
  const path = url.pathname;
  // The stand-in model service keeps its own log and switches.
  if (isModelPath(path)) {
    await handleModelRequest(site.model, req, res, url, site.options.corsOrigins);
    return;
  }
  const endpoint = endpointOf(path);
  const raw = req.method === 'POST' ? await readBody(req) : { text: '' };
  const entry = recordRequest(site, req, url, endpoint, raw.text ?? '');
  res.on('finish', () => { entry.status = res.statusCode; });

  applyCors(req, res, site.options.corsOrigins);
  if (req.method === 'OPTIONS') {
    answerPreflight(res);
    return;
  }

  const route = site.routes.get(path);
  if (route) {
    const result = await route(req, res, { site, query: url.searchParams, body: entry.body, request: entry });
    if (!res.writableEnded && result !== undefined) sendData(res, result);
    return;
  }

  const isApi = path === '/wp-json' || path.startsWith('/wp-json/');
  const fault = isApi ? takeFault(site, endpoint, path) : null;
  if (fault?.stall) {
    // Never answers; the request ends only when the client gives up or the site closes.
    await new Promise((resolve) => res.on('close', resolve));
    return;
  }
  const latency = (fault?.latencyMs ?? 0) || site.options.latencyMs;
  if (latency > 0) await delay(latency);
  if (fault?.drop) {
    req.socket.destroy();
    return;
  }
  if (fault?.notJson) {
    sendNotJson(res, fault.status || 200);
    return;
  }
  if (fault?.status) {
    sendStatus(res, fault.status);
    return;
  }

  if (isApi && !req.headers.authorization) {
    const byNonce = checkNonce(req.headers, site);
    if (byNonce && !byNonce.user) {
      sendError(res, byNonce.status, byNonce.code, byNonce.message);
      return;
    }
    // As WordPress does: every request a valid nonce authenticated gets the current one back.
    if (byNonce) res.setHeader('X-WP-Nonce', site.nonce);
  }

  if (path.startsWith(APP_PATH) || path === APP_PATH.slice(0, -1)) {
    if (path === APP_PATH.slice(0, -1)) {
      res.writeHead(301, { Location: APP_PATH });
      res.end();
      return;
    }
    await servePageHost(req, res, site, path);
    return;
  }
  if (endpoint === 'index') {
    handleIndex(req, res, { site });
    return;
  }
  if (!endpoint) {
    if (isApi) sendStatus(res, 404);
    else sendNotFound(res);
    return;
  }
  await answerEndpoint(site, req, res, endpoint, url, raw, entry);
}

async function answerEndpoint(site, req, res, endpoint, url, raw, entry) {
  const action = ACTIONS[endpoint];
  const methods = action ? action.methods : ['GET'];
  if (!methods.includes(req.method) && !(req.method === 'HEAD' && methods.includes('GET'))) {
    sendStatus(res, 404);
    return;
  }
  if (!action || action.auth) {
    const who = authenticate(req.headers, site);
    if (!who.user) {
      sendError(res, who.status, who.code, who.message);
      return;
    }
  }
  if (raw.tooLarge) {
    sendError(res, 413, 'rest_payload_too_large', 'The request body is too large.');
    return;
  }
  const parsed = parseJsonBody(raw.text);
  if (parsed.error) {
    sendError(res, 400, 'rest_invalid_json', 'Invalid JSON body passed.');
    return;
  }
  const query = url.searchParams;
  const override = site.data.get(endpoint);
  if (override !== undefined) {
    const ctx = typeof override === 'function' ? site.reportContext(query) : null;
    sendData(res, typeof override === 'function' ? await override({ ...ctx, request: entry }) : override);
    return;
  }
  if (action) {
    await HANDLERS[endpoint](req, res, { site, query, body: parsed.value, request: entry });
    return;
  }
  const ctx = site.reportContext(query);
  if (ctx.error) {
    sendError(res, 400, 'rest_invalid_param', ctx.error);
    return;
  }
  sendData(res, REPORTS[endpoint](ctx));
}

export { NAMESPACE };
