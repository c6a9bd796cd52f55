// WordPress answers every request that its REST nonce authenticated with a fresh nonce in the
// X-WP-Nonce header. Taking it keeps a page that stays open past a nonce's lifetime signed in,
// which the REST index cannot do: core's index carries no nonce. Only the serving site's own
// answers count; a header from anywhere else could plant a nonce of someone else's choosing.
import { isNonceUrl } from './api-url.js';

// The origin of an absolute URL, or '' when it has none to compare (unparsable, or an opaque
// origin such as a custom scheme's, which would otherwise equal every other opaque one).
export function originOf(url) {
  try {
    const origin = new URL(url).origin;
    return origin && origin !== 'null' ? origin : '';
  } catch {
    return '';
  }
}

// A value that can go out again as a header: visible ASCII, no spaces, a sane length.
const NONCE_SHAPE = /^[\x21-\x7e]{1,200}$/;

// The nonce an answer hands on, or '' when it does not count. It counts when the page is in nonce
// mode, the request went to the serving site (its origin, under its address) with a successful
// status, and the answer was not redirected to another origin.
export function renewedNonce(requestUrl, answer, config) {
  if (!answer || answer.ok !== true || !isNonceUrl(requestUrl, config)) return '';
  const own = originOf(config.autoSiteUrl);
  if (!own || originOf(requestUrl) !== own) return '';
  if (answer.url && originOf(answer.url) !== own) return '';
  const headers = answer.headers;
  const value = headers && typeof headers.get === 'function' ? headers.get('X-WP-Nonce') : null;
  if (typeof value !== 'string') return '';
  const nonce = value.trim();
  return NONCE_SHAPE.test(nonce) ? nonce : '';
}
