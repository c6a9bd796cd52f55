// Shared end-to-end harness; see README.md.
export { startDemoSite, APP_PATH, NAMESPACE } from '../../../../demo-site/index.mjs';
export {
  launchBrowser, newPage, watchPageErrors, takePageErrors, assertNoPageErrors, CHROMIUM_PATH, CHROMIUM_ARGS,
} from './browser.mjs';
export { servePage, PAGE_DIR } from './page-server.mjs';
export { siteRecord, seedStorage, openDashboard, readStorage, readStoredSites } from './storage.mjs';
export { waitUntil, answerDialogs, freezeClock, gate } from './wait.mjs';
export { useDashboard } from './fixture.mjs';
export { readKpis, waitForKpis, tableRows, loadedRows, visibleScreen, addSiteThroughForm } from './dashboard.mjs';
export { openSite, openView, sentParams, chartOf, cellTexts } from './views.mjs';
export { chatKeyOf, providerRecord, openChat, ask, answerText } from './ai.mjs';
export { useReleaseHarness, startPageServer, startPluginSite, seedSite, countNavigations } from './release.mjs';
export { fakeKeyring } from './keyring.mjs';
