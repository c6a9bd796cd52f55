// The plugin's non-report endpoints and the WordPress REST index.
import { sendData, sendError, sendJson } from './http.mjs';
import { isLoggedIn } from './auth.mjs';
import { exportTable, toCsv, toJsonRows, EXPORT_TYPES } from '../data/export.mjs';
import { runTool, AI_TOOLS } from '../data/ai-tool.mjs';

const MAX_SYNCED_SITES = 200;
const MAX_FIELD = 2048;

export function handleInfo(req, res, { site }) {
  sendData(res, { version: site.options.version, channel: site.options.channel });
}

export function handleIndex(req, res, { site }) {
  const index = {
    name: site.options.label,
    description: 'Just another WordPress site',
    url: site.siteUrl,
    home: site.siteUrl,
    gmt_offset: 0,
    timezone_string: 'UTC',
    namespaces: ['oembed/1.0', 'vlt/v1', 'wp/v2'],
    authentication: { 'application-passwords': { endpoints: { authorization: `${site.siteUrl}/wp-admin/authorize-application.php` } } },
  };
  // A nonce is only worth something to the user whose login cookie came with the request.
  if (site.options.indexNonce && isLoggedIn(req.headers, site)) index.nonce = site.nonce;
  sendJson(res, 200, index);
}

export function handleVerifyOtp(req, res, { site, body }) {
  const otp = body && typeof body === 'object' ? body.otp : undefined;
  if (typeof otp !== 'string' || otp === '') {
    sendError(res, 400, 'rest_missing_callback_param', 'Missing parameter(s): otp');
    return;
  }
  const verdict = site.checkOtp(otp);
  if (verdict === 'expired') {
    // The stand-in has no profile page: its codes are printed where it runs.
    sendError(res, 400, 'vlt_otp_expired', 'This code has expired. The demo site has printed a new one in its terminal.');
    return;
  }
  if (verdict !== 'ok') {
    sendError(res, 400, 'vlt_invalid_otp', 'Invalid code. Use the app code the demo site printed in its terminal (press Enter there for a new one).');
    return;
  }
  sendData(res, { verified: true, site_url: site.canonicalUrl, username: site.user, site_label: site.options.label });
}

function cleanSyncedSite(entry) {
  if (!entry || typeof entry !== 'object' || Array.isArray(entry)) return null;
  const out = {};
  for (const key of ['id', 'label', 'siteUrl', 'appUrl']) {
    const value = entry[key] ?? '';
    if (typeof value !== 'string' || value.length > MAX_FIELD) return null;
    out[key] = value;
  }
  return out;
}

// Keeps only the four synced fields: credentials sent by mistake are never stored.
export function handleUserSettings(req, res, { site, body }) {
  if (req.method === 'GET') {
    sendData(res, { sites: site.userSites });
    return;
  }
  const list = body && typeof body === 'object' ? body.sites : undefined;
  if (!Array.isArray(list) || list.length > MAX_SYNCED_SITES) {
    sendError(res, 400, 'rest_invalid_param', 'Invalid parameter(s): sites');
    return;
  }
  const cleaned = list.map(cleanSyncedSite);
  if (cleaned.includes(null)) {
    sendError(res, 400, 'rest_invalid_param', 'Invalid parameter(s): sites');
    return;
  }
  site.setUserSites(cleaned);
  sendData(res, { sites: cleaned });
}

export function handleExport(req, res, { site, query }) {
  const format = query.get('format') || 'csv';
  const type = query.get('data_type') || 'pageviews';
  if (!['csv', 'json'].includes(format) || !EXPORT_TYPES.includes(type)) {
    sendError(res, 400, 'rest_invalid_param', 'Invalid parameter(s): format, data_type');
    return;
  }
  const ctx = site.reportContext(query);
  if (ctx.error) {
    sendError(res, 400, 'rest_invalid_param', ctx.error);
    return;
  }
  const table = exportTable(ctx, type);
  const period = query.get('period') || '30d';
  const filename = `vlt-${type}-${period.replace(/[^a-z0-9]/gi, '')}.${format}`;
  if (format === 'json') {
    sendJson(res, 200, { ok: true, data: toJsonRows(table) }, { 'Content-Disposition': `attachment; filename="${filename}"` });
    return;
  }
  const csv = toCsv(table);
  res.writeHead(200, {
    'Content-Type': 'text/csv; charset=utf-8',
    'Content-Length': Buffer.byteLength(csv),
    'Content-Disposition': `attachment; filename="${filename}"`,
  });
  res.end(csv);
}

export function handleAiTool(req, res, { site, body }) {
  const tool = body && typeof body === 'object' ? body.tool : undefined;
  if (!AI_TOOLS.includes(tool)) {
    sendError(res, 400, 'vlt_unknown_tool', `Unknown tool. Use one of: ${AI_TOOLS.join(', ')}.`);
    return;
  }
  const params = body.params && typeof body.params === 'object' ? body.params : {};
  const query = new URLSearchParams();
  for (const key of ['period', 'limit', 'date_from', 'date_to']) {
    if (params[key] !== undefined && params[key] !== null) query.set(key, String(params[key]));
  }
  const ctx = site.reportContext(query);
  if (ctx.error) {
    sendError(res, 400, 'rest_invalid_param', ctx.error);
    return;
  }
  const limit = Math.min(Math.max(Number.parseInt(params.limit, 10) || 5, 1), 100);
  sendData(res, { tool, data: runTool(ctx, tool, limit) });
}

export const HANDLERS = {
  info: handleInfo,
  'verify-otp': handleVerifyOtp,
  'user-settings': handleUserSettings,
  export: handleExport,
  'ai/tool': handleAiTool,
};
