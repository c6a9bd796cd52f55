// The one table of views, in sidebar order. The page build writes the sidebar entries and the view
// containers (`vlt-view-<id>`) of index.html from it; the first entry is the one shown at start.
//   label: the sidebar link text; title: the top bar's heading; render(container): draws the view;
//   bind(): optional, installs the view's document listeners once at start-up.
import { renderOverview } from './overview/overview.js';
import { renderPages } from './lists/pages.js';
import { renderAudience } from './audience/audience.js';
import { renderReferrers } from './lists/referrers.js';
import { renderBehavior } from './audience/behavior.js';
import { renderWoocommerce } from './woocommerce/woocommerce.js';
import { renderCampaigns } from './lists/campaigns.js';
import { renderUserFlow } from './flow/user-flow.js';
import { renderClicks } from './heat/clicks.js';
import { renderHeatmap } from './heat/heatmap.js';
import { renderExport } from './export/export.js';
import { renderInstall } from './install/install.js';
import { renderAiSettings, bindAiSettings } from './ai-settings/ai-settings.js';
import { renderAiChat } from './ai-chat/ai-chat.js';

export const VIEWS = {
  overview: { label: 'Overview', title: 'Overview', render: renderOverview },
  pages: { label: 'Pages', title: 'Top Pages', render: renderPages },
  audience: { label: 'Audience', title: 'Audience', render: renderAudience },
  referrers: { label: 'Referrers', title: 'Referrers', render: renderReferrers },
  behavior: { label: 'Behavior', title: 'Behavior', render: renderBehavior },
  woocommerce: { label: 'WooCommerce', title: 'WooCommerce', render: renderWoocommerce },
  campaigns: { label: 'Campaigns', title: 'Campaigns', render: renderCampaigns },
  'user-flow': { label: 'User Flow', title: 'User Flow', render: renderUserFlow },
  clicks: { label: 'Clicks', title: 'Click Tracking', render: renderClicks },
  heatmap: { label: 'Heatmap', title: 'Heatmap', render: renderHeatmap },
  export: { label: 'Export', title: 'Export', render: renderExport },
  install: { label: 'Install', title: 'Install', render: renderInstall },
  'ai-settings': { label: 'AI Settings', title: 'AI Settings', render: renderAiSettings, bind: bindAiSettings },
  'ai-chat': { label: 'AI Chat', title: 'AI Assistant', render: renderAiChat },
};

// The view of that name, or null; names come from markup, so inherited keys never count.
export function viewOf(name) {
  return Object.prototype.hasOwnProperty.call(VIEWS, name) ? VIEWS[name] : null;
}
