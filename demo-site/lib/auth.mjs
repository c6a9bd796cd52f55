// Who is asking: an application password (Basic), or the logged-in cookie together with the REST nonce.
import { randomBytes, randomInt, timingSafeEqual, createHash } from 'node:crypto';
import { parseCookies } from './http.mjs';

export const LOGIN_COOKIE = 'wordpress_logged_in_vlt';
const ALPHABET = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';

// WordPress shows application passwords as six groups of four characters.
export function newApplicationPassword() {
  let chars = '';
  for (let i = 0; i < 24; i++) chars += ALPHABET[randomInt(ALPHABET.length)];
  return chars.match(/.{4}/g).join(' ');
}

// WordPress's way: a nonce belongs to a time tick of half its lifetime, the user's session and a
// site secret, and is accepted during its own tick and the next one.
export function nonceFor(salt, tick, sessionToken) {
  return createHash('sha256').update(`${salt}|${tick}|${sessionToken}`).digest('hex').slice(-12, -2);
}

export function newOtp() {
  return String(randomInt(1000000)).padStart(6, '0');
}

export function newToken() {
  return randomBytes(16).toString('hex');
}

// Compares digests so the time taken says nothing about how much of the secret matched.
export function sameSecret(a, b) {
  const da = createHash('sha256').update(String(a)).digest();
  const db = createHash('sha256').update(String(b)).digest();
  return timingSafeEqual(da, db);
}

// WordPress ignores everything but letters and digits in an application password.
const bare = (password) => String(password).replace(/[^a-z0-9]/gi, '');

// -> { user } or { status, code, message } in WordPress's words.
export function authenticate(headers, site) {
  const authorization = headers.authorization || '';
  if (authorization) {
    const m = /^Basic\s+([A-Za-z0-9+/=]+)\s*$/i.exec(authorization);
    if (!m) return { status: 401, code: 'rest_not_logged_in', message: 'You are not currently logged in.' };
    const decoded = Buffer.from(m[1], 'base64').toString('utf8');
    const colon = decoded.indexOf(':');
    const user = colon < 0 ? decoded : decoded.slice(0, colon);
    const password = colon < 0 ? '' : decoded.slice(colon + 1);
    if (!sameSecret(user, site.user)) {
      return { status: 401, code: 'invalid_username', message: 'Unknown username. Check again or try your email address.' };
    }
    if (!sameSecret(bare(password), bare(site.password))) {
      return { status: 401, code: 'incorrect_password', message: 'The provided password is an invalid application password.' };
    }
    return { user: site.user };
  }
  const byNonce = checkNonce(headers, site);
  if (byNonce) return byNonce;
  return { status: 401, code: 'rest_forbidden', message: 'Sorry, you are not allowed to do that.' };
}

// WordPress checks a nonce on every REST request that brings one: null when none came, { user } when
// it is valid for the logged-in user, else 403 (without a login it was made for nobody).
export function checkNonce(headers, site) {
  const nonce = headers['x-wp-nonce'];
  if (nonce === undefined) return null;
  if (!isLoggedIn(headers, site) || !site.nonceValid(nonce)) {
    return { status: 403, code: 'rest_cookie_invalid_nonce', message: 'Cookie check failed' };
  }
  return { user: site.user };
}

export function isLoggedIn(headers, site) {
  const cookie = parseCookies(headers.cookie)[LOGIN_COOKIE];
  return Boolean(cookie) && sameSecret(cookie, site.loginToken);
}
