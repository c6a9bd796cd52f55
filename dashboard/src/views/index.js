// The one table of views, in sidebar order. The page build writes the sidebar entries and the view
// containers (`vlt-view-<id>`) of index.html from it; the first entry is the one shown at start.
//   label: the sidebar link text; title: the top bar's heading; render(container): draws the view;
//   bind(): optional, installs the view's document listeners once at start-up.
import { renderOverview } from './overview.js';
import { renderPages } from './pages.js';
import { renderAudience } from './audience.js';
import { renderReferrers } from './referrers.js';
import { renderBehavior } from './behavior.js';
import { renderWoocommerce } from './woocommerce.js';
import { renderCampaigns } from './campaigns.js';
import { renderUserFlow } from './user-flow.js';
import { renderClicks } from './clicks.js';
import { renderHeatmap } from './heatmap.js';
import { renderExport } from './export.js';
import { renderInstall } from './install.js';
import { renderAiSettings, bindAiSettings } from './ai-settings.js';
import { renderAiChat } from './ai-chat.js';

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
