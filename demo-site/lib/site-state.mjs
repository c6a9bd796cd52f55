// One stand-in site's state: its secrets, data, switches and the log of what it was asked.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { buildModel } from '../data/model.mjs';
import { createSessionStore, HISTORY_DAYS } from '../data/sessions.mjs';
import { parseDay, todayUtc, resolvePeriod, daysIn } from './dates.mjs';
import { newApplicationPassword, nonceFor, newOtp, newToken, sameSecret } from './auth.mjs';
import { createModelState } from './model-service.mjs';

const OTP_LIFETIME_MS = 15 * 60 * 1000;
const OTP_MAX_FAILURES = 5;
const DEFAULT_PAGE_DIR = fileURLToPath(new URL('../../build/page/', import.meta.url));

export const DEFAULTS = {
  seed: 1,
  host: '127.0.0.1',
  port: 0,
  today: null,
  user: 'admin',
  password: null,
  otp: null,
  label: 'Demo Shop',
  version: '2.4.26',
  channel: 'stable',
  shop: true,
  hostile: false,
  empty: false,
  latencyMs: 0,
  corsOrigins: [],
  pageDir: undefined,
  autoLogin: true,
  canonicalUrl: null,
  userSites: [],
  onOtp: null,
  onChange: null, // told after the password-side state (code, failures, account list) changed
  otpIssuedAt: null, // the start code's issue time when it is carried over from an earlier run
  modelKey: '',
  models: undefined,
  modelLatencyMs: 0,
  spike: null, // { day: 'YYYY-MM-DD', factor }: that day's visits counted `factor` times over
  since: null, // 'YYYY-MM-DD': the first day the plugin recorded (a young site); null: two years back
  now: () => Date.now(), // the site's clock: code and nonce lifetimes run on it
  nonceLifetimeMs: null, // null: one nonce for the site's whole life; WordPress's default is a day
  indexNonce: true, // the REST index hands the logged-in user a nonce (core's index does not)
};

export function createSiteState(input = {}) {
  const options = { ...DEFAULTS, ...input };
  if (options.pageDir === undefined) options.pageDir = existsSync(DEFAULT_PAGE_DIR) ? DEFAULT_PAGE_DIR : null;
  const today = options.today ? parseDay(options.today) : todayUtc();
  if (today === null) throw new Error(`today must be a date (YYYY-MM-DD), not ${options.today}`);
  const since = options.since ? parseDay(options.since) : null;
  if (options.since && since === null) throw new Error(`since must be a date (YYYY-MM-DD), not ${options.since}`);
  // A young site answers nothing at all for the days before it went live, not a row of zeros.
  const firstDay = since ?? today - HISTORY_DAYS + 1;
  const clipFrom = since ?? today - HISTORY_DAYS - 1;
  const password = options.password || newApplicationPassword();
  const model = buildModel({ hostile: options.hostile });
  const store = createSessionStore(model, options.seed);

  const state = {
    options,
    today,
    user: options.user,
    password,
    siteUrl: '',
    loginToken: newToken(),
    nonceSalt: newToken(),
    otp: '',
    otpIssuedAt: 0,
    otpFailures: 0,
    empty: options.empty,
    userSites: structuredClone(options.userSites),
    faults: new Map(),
    routes: new Map(),
    data: new Map(),
    requests: [],
    preflights: [],
    waiters: [],
    model: createModelState(options),
    get canonicalUrl() {
      return options.canonicalUrl || state.siteUrl;
    },

    issueOtp(code) {
      state.otp = code || newOtp();
      state.otpIssuedAt = options.now();
      state.otpFailures = 0;
      options.onOtp?.(state.otp);
      options.onChange?.();
      return state.otp;
    },
    // A code works once; too many wrong guesses burn it.
    checkOtp(code) {
      if (!sameSecret(code, state.otp)) {
        state.otpFailures += 1;
        if (state.otpFailures >= OTP_MAX_FAILURES) state.issueOtp();
        else options.onChange?.();
        return 'wrong';
      }
      // An expired code is replaced at once, so the demo's terminal shows the next one.
      if (options.now() - state.otpIssuedAt > OTP_LIFETIME_MS) {
        state.issueOtp();
        return 'expired';
      }
      state.issueOtp();
      return 'ok';
    },
    nonceTick() {
      const life = options.nonceLifetimeMs;
      return life > 0 ? Math.ceil(options.now() / (life / 2)) : 0;
    },
    // The nonce WordPress would hand out now.
    get nonce() {
      return nonceFor(state.nonceSalt, state.nonceTick(), state.loginToken);
    },
    nonceValid(nonce) {
      const tick = state.nonceTick();
      const ticks = options.nonceLifetimeMs > 0 ? [tick, tick - 1] : [tick];
      return ticks.some((t) => sameSecret(nonce, nonceFor(state.nonceSalt, t, state.loginToken)));
    },
    // Every nonce handed out so far stops working (WordPress: a new nonce salt).
    rotateNonce() {
      state.nonceSalt = newToken();
      return state.nonce;
    },
    // The user's session ends on the server; the browser's cookie no longer logs in.
    logOut() {
      state.loginToken = newToken();
    },
    setUserSites(list) {
      state.userSites = structuredClone(list);
      options.onChange?.();
    },

    spike: null,
    setSpike(day, factor) {
      const n = parseDay(day ?? '');
      state.spike = n !== null && Number.isInteger(factor) && factor >= 0 ? { day: n, factor } : null;
    },
    sessionsByDay(day) {
      if (state.empty || day > today || day < firstDay) return [];
      const sessions = store.day(day);
      if (state.spike?.day !== day) return sessions;
      return Array.from({ length: state.spike.factor }, () => sessions).flat();
    },
    // -> the context every report reads, or { error } for unreadable custom dates.
    reportContext(query) {
      const range = resolvePeriod(query.get('period') || '30d', today, query.get('date_from'), query.get('date_to'));
      if (range.error) return range;
      // Days before the site went live hold nothing; clipping keeps huge custom ranges cheap.
      const days = daysIn({ from: Math.max(range.from, clipFrom), to: range.to });
      const sessions = days.flatMap((d) => state.sessionsByDay(d));
      return { site: state, model, query, range, days, sessions, sessionsByDay: state.sessionsByDay };
    },
  };
  if (options.spike) state.setSpike(options.spike.day, options.spike.factor);
  state.issueOtp(options.otp);
  if (Number.isFinite(options.otpIssuedAt)) state.otpIssuedAt = options.otpIssuedAt;
  return state;
}
