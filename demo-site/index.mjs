// The stand-in WordPress site with the Veltrano plugin, for tests and `make demo`.
//   const site = await startDemoSite({ seed: 7, today: '2026-12-01' });
//   site.url, site.user, site.password, site.otp, site.nonce
//   site.setFault('overview', { status: 500 }); site.setRoute('/wp-json/vlt/v1/info', handler); site.setData('pages', {...})
//   await site.waitForRequest('overview'); site.requests; site.reset(); await site.close();
//   site.model: the stand-in chat-completions service on the same address (lib/model-service.mjs)
import { createServer } from 'node:http';
import { createSiteState } from './lib/site-state.mjs';
import { createHandler } from './lib/server.mjs';
import { setFault } from './lib/faults.mjs';
import { waitForRequest, matcher } from './lib/request-log.mjs';
import { listenLoopback } from './lib/static-files.mjs';
import { APP_PATH } from './lib/page-host.mjs';
import { NAMESPACE } from './lib/endpoints.mjs';
import { createModelControls } from './lib/model-service.mjs';

export { APP_PATH, NAMESPACE };

export async function startDemoSite(options = {}) {
  let state = createSiteState(options);
  const sockets = new Set();
  const server = createServer((req, res) => handler(req, res));
  let handler = createHandler(state);
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  const port = await listenLoopback(server, state.options.port, options.portTries ?? 1);
  const url = `http://127.0.0.1:${port}`;
  state.siteUrl = url;

  const model = createModelControls(() => state.model, url);
  const release = (s) => {
    for (const w of [...s.waiters, ...s.model.waiters]) w.resolve(undefined);
  };

  const site = {
    url,
    model,
    port,
    appUrl: url + APP_PATH,
    apiUrl: url + NAMESPACE,
    get user() { return state.user; },
    get password() { return state.password; },
    get otp() { return state.otp; },
    get otpIssuedAt() { return state.otpIssuedAt; },
    get nonce() { return state.nonce; },
    get requests() { return state.requests; },
    get preflights() { return state.preflights; },
    get userSites() { return structuredClone(state.userSites); },
    // Basic credentials as the page stores them: Base64 of "user:password".
    get credentials() { return Buffer.from(`${state.user}:${state.password}`, 'latin1').toString('base64'); },
    get today() { return state.options.today; },

    setFault(endpoint, fault) { setFault(state, endpoint, fault); },
    clearFault(endpoint) { setFault(state, endpoint, null); },
    setRoute(path, routeHandler) { state.routes.set(path.startsWith('/') ? path : NAMESPACE + path, routeHandler); },
    setData(endpoint, payload) { state.data.set(endpoint, payload); },
    setEmpty(on = true) { state.empty = on; },
    setUserSites(list) { state.setUserSites(list); },
    rotateNonce() { return state.rotateNonce(); },
    logOut() { state.logOut(); },
    issueOtp(code) { return state.issueOtp(code); },
    requestsTo(match) { return state.requests.filter(matcher(match)); },
    clearRequests() { state.requests.length = 0; state.preflights.length = 0; },
    waitForRequest(match, opts) { return waitForRequest(state, match, opts); },

    // Back to a fresh site on the same address: new secrets, no switches, empty log.
    reset(overrides = {}) {
      release(state);
      state = createSiteState({ ...options, ...overrides, port });
      state.siteUrl = url;
      handler = createHandler(state);
    },
    close() {
      release(state);
      return new Promise((resolve) => {
        server.close(() => resolve());
        for (const socket of sockets) socket.destroy();
      });
    },
  };
  return site;
}
