// The plugin's REST endpoints under /wp-json/vlt/v1/: which method, whether a login is needed, and the report.
import { overview, pages, referrers, campaigns, filterOptions } from '../data/traffic.mjs';
import { audience, behavior } from '../data/visitors.mjs';
import { flowSources, userFlow, journey } from '../data/flow.mjs';
import { clicks, heatmap } from '../data/clicks.mjs';
import { woocommerce } from '../data/shop.mjs';

// Reports: GET with a period, answered in the envelope.
export const REPORTS = {
  overview,
  pages,
  referrers,
  campaigns,
  'filter-options': filterOptions,
  audience,
  behavior,
  'user-flow/sources': flowSources,
  'user-flow': userFlow,
  'user-flow/journey': journey,
  clicks,
  heatmap,
  woocommerce,
};

// Everything else; handlers live in handlers.mjs.
export const ACTIONS = {
  export: { methods: ['GET'], auth: true },
  info: { methods: ['GET'], auth: false },
  'user-settings': { methods: ['GET', 'POST'], auth: true },
  'verify-otp': { methods: ['POST'], auth: false },
  'ai/tool': { methods: ['POST'], auth: true },
};

export const NAMESPACE = '/wp-json/vlt/v1/';
export const REST_INDEX = '/wp-json/';

export const ENDPOINT_NAMES = [...Object.keys(REPORTS), ...Object.keys(ACTIONS)];

// '/wp-json/vlt/v1/user-flow/journey' -> 'user-flow/journey'; the REST index -> 'index'; others -> null.
export function endpointOf(path) {
  if (path === REST_INDEX || path === '/wp-json') return 'index';
  if (!path.startsWith(NAMESPACE)) return null;
  const name = path.slice(NAMESPACE.length).replace(/\/+$/, '');
  return ENDPOINT_NAMES.includes(name) ? name : null;
}
