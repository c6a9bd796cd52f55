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
import { texts } from '../i18n/i18n.js';

export const START_VIEW = 'overview';

// An entry: its label and title read in the page's language at each use (texts()), its other
// fields as given.
const view = (label, title, fields) => Object.assign(Object.create(texts({ label, title })), fields);

export const VIEWS = {
  portfolio: view('nav.portfolio', 'title.portfolio', { render: renderPortfolio, allSites: true }),
  overview: view('nav.overview', 'title.overview', { render: renderOverview }),
  pages: view('nav.pages', 'title.pages', { render: renderPages }),
  audience: view('nav.audience', 'title.audience', { render: renderAudience }),
  referrers: view('nav.referrers', 'title.referrers', { render: renderReferrers }),
  behavior: view('nav.behavior', 'title.behavior', { render: renderBehavior }),
  woocommerce: view('nav.woocommerce', 'title.woocommerce', { render: renderWoocommerce }),
  campaigns: view('nav.campaigns', 'title.campaigns', { render: renderCampaigns }),
  'user-flow': view('nav.userFlow', 'title.userFlow', { render: renderUserFlow }),
  clicks: view('nav.clicks', 'title.clicks', { render: renderClicks }),
  heatmap: view('nav.heatmap', 'title.heatmap', { render: renderHeatmap }),
  export: view('nav.export', 'title.export', { render: renderExport }),
  install: view('nav.install', 'title.install', { render: renderInstall }),
  'ai-settings': view('nav.aiSettings', 'title.aiSettings', { render: renderAiSettings, bind: bindAiSettings }),
  'ai-chat': view('nav.aiChat', 'title.aiChat', { render: renderAiChat }),
};

// The view of that name, or null; names come from markup, so inherited keys never count.
export function viewOf(name) {
  return Object.prototype.hasOwnProperty.call(VIEWS, name) ? VIEWS[name] : null;
}
