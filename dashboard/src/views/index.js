// The one table of views, in sidebar order. The page build writes the sidebar entries and the view
// containers (`vlt-view-<id>`) of index.html from it. START_VIEW is the one shown at start.
//   label: the sidebar link text; title: the top bar's heading (both read in the page's language;
//   the table names their messages); render(container): draws the view;
//   bind(): optional, installs the view's document listeners once at start-up.
//   allSites: reads every site with its own password, so the active site's missing one does not stop it.
import { renderPortfolio } from './portfolio/portfolio.js';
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
import { t } from '../i18n/i18n.js';

export const START_VIEW = 'overview';

export const VIEWS = {
  portfolio: { label: 'nav.portfolio', title: 'title.portfolio', render: renderPortfolio, allSites: true },
  overview: { label: 'nav.overview', title: 'title.overview', render: renderOverview },
  pages: { label: 'nav.pages', title: 'title.pages', render: renderPages },
  audience: { label: 'nav.audience', title: 'title.audience', render: renderAudience },
  referrers: { label: 'nav.referrers', title: 'title.referrers', render: renderReferrers },
  behavior: { label: 'nav.behavior', title: 'title.behavior', render: renderBehavior },
  woocommerce: { label: 'nav.woocommerce', title: 'title.woocommerce', render: renderWoocommerce },
  campaigns: { label: 'nav.campaigns', title: 'title.campaigns', render: renderCampaigns },
  'user-flow': { label: 'nav.userFlow', title: 'title.userFlow', render: renderUserFlow },
  clicks: { label: 'nav.clicks', title: 'title.clicks', render: renderClicks },
  heatmap: { label: 'nav.heatmap', title: 'title.heatmap', render: renderHeatmap },
  export: { label: 'nav.export', title: 'title.export', render: renderExport },
  install: { label: 'nav.install', title: 'title.install', render: renderInstall },
  'ai-settings': { label: 'nav.aiSettings', title: 'title.aiSettings', render: renderAiSettings, bind: bindAiSettings },
  'ai-chat': { label: 'nav.aiChat', title: 'title.aiChat', render: renderAiChat },
};

for (const view of Object.values(VIEWS)) {
  for (const field of ['label', 'title']) {
    const key = view[field];
    Object.defineProperty(view, field, { get: () => t(key), enumerable: true });
  }
}

// The view of that name, or null; names come from markup, so inherited keys never count.
export function viewOf(name) {
  return Object.prototype.hasOwnProperty.call(VIEWS, name) ? VIEWS[name] : null;
}
