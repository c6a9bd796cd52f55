// Pure pieces of the REST client: parameters, URLs, authentication headers, the envelope.
import { stripTrailingSlash } from '../lib/urls.js';

export const API_BASE = '/wp-json/vlt/v1/';

// With a custom range both dates ride along after the caller's keys; the caller's map stays as it was.
export function buildParams(params, { period, dateFrom, dateTo }) {
  if (!params) return params;
  if (period !== 'custom' || !dateFrom || !dateTo) return params;
  return { ...params, date_from: dateFrom, date_to: dateTo };
}

// The address a read of `site` goes to, as the record holds it ('' without a site).
export function siteAddress(site) {
  return site ? String(site.siteUrl || '') : '';
}

export function buildApiUrl(siteUrl, endpoint, params) {
  let url = siteUrl + API_BASE + endpoint;
  if (params) {
    const query = Object.keys(params)
      .map((k) => encodeURIComponent(k) + '=' + encodeURIComponent(String(params[k])))
      .join('&');
    url += '?' + query;
  }
  return url;
}

// True when `url` lies under `base`: same text up to a path boundary, letter case ignored,
// so https://site.example never matches https://site.example.evil.test.
export function isUnder(url, base) {
  if (!url || !base) return false;
  const u = String(url).toLowerCase();
  const b = stripTrailingSlash(base).toLowerCase();
  if (!b) return false;
  if (!u.startsWith(b)) return false;
  const next = u.charAt(b.length);
  return next === '' || next === '/' || next === '?' || next === '#';
}

export function isNonceUrl(url, config) {
  return !!(config && config.nonce && config.autoSiteUrl && isUnder(url, config.autoSiteUrl));
}

// The nonce for the serving site, else the site's own Basic credentials, never another site's.
export function buildAuthHeaders(url, config, siteUrl, credentials) {
  const headers = { Accept: 'application/json' };
  if (isNonceUrl(url, config)) headers['X-WP-Nonce'] = config.nonce;
  else if (credentials && isUnder(url, siteUrl)) headers.Authorization = 'Basic ' + credentials;
  return headers;
}

export function hasAuth(headers) {
  return !!(headers['X-WP-Nonce'] || headers.Authorization);
}

export function unwrapEnvelope(body) {
  if (body && typeof body === 'object' && !Array.isArray(body) && body.ok === true && 'data' in body) {
    return body.data;
  }
  return body;
}

// Lists of an answer read without a `limit`: far above what any table or chart shows (a daily
// series of five years), and low enough that drawing them never freezes the page.
export const ROW_CEILING = 2000;

function capList(list, max) {
  return list.length > max ? list.slice(0, max) : list;
}

// The answer with every list in it (at the top, or one object down, like a flow's steps) cut to
// the `limit` asked for, else to the ceiling. Other members are passed on untouched.
export function capRows(payload, limit, depth = 2) {
  const n = Number(limit);
  const max = Number.isInteger(n) && n > 0 ? Math.min(n, ROW_CEILING) : ROW_CEILING;
  if (Array.isArray(payload)) return capList(payload, max);
  if (!payload || typeof payload !== 'object' || depth <= 0) return payload;
  let out = payload;
  for (const [key, value] of Object.entries(payload)) {
    const capped = value && typeof value === 'object' ? capRows(value, max, depth - 1) : value;
    if (capped !== value) {
      if (out === payload) out = { ...payload };
      out[key] = capped;
    }
  }
  return out;
}
