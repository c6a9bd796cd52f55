// Plugin version check: the sidebar badge, and keeping the page in step with the plugin.
// Browser: a new plugin version empties the offline caches and reloads once.
// Desktop shell: move to the archived release matching the plugin, or to the newest one.
// The plugin is asked through api/api.js; the bundle lists, the update manifest and the release
// folders are files of the page's own origin, read here.
import { state, activeSite, activeSiteUrl } from '../store/state.js';
import { fetchPluginInfo } from '../api/api.js';
import { settleReads } from '../api/cached-reads.js';
import { handOver, takeHandedOver } from './read-handover.js';
import { buildApiUrl } from '../api/api-url.js';
import { esc } from '../ui/format.js';
import { tHtml } from '../i18n/i18n.js';
import { holdsEveryRelease } from '../platform/index.js';
import { KEYS } from '../store/keys.js';
import { readText, writeText } from '../store/storage.js';
import { secretsInKeyring, writesDone } from '../store/records.js';
import {
  getDesktopCurrentVersion, planRoute, decideRoute, guardRoute, newestVersion, needsDesktopUpdate, isSameBuildMove,
} from './version-model.js';

// A load navigates at most once, even when the dashboard is shown again before the page ends.
let navigating = false;
// The plugin's answer this load acted on, handed to the release page it moves to.
let infoAnswer = null;
// Reads still on their way are waited for this long before moving on without them.
const HANDOVER_WAIT_MS = 3000;

// True once this page is about to be replaced (another release folder, or a reload).
export function isLeaving() {
  return navigating;
}

// Where the user is at the moment of handing over: the next page opens there.
const placeNow = () => ({ view: state.view, period: state.period, dateFrom: state.dateFrom, dateTo: state.dateTo });

// The next page starts with the answers this one has, so a launch reads each of them once, and on
// the view, period and dates the user has when this page goes (a click made during the move counts).
async function handOverReads() {
  await Promise.race([settleReads(), new Promise((resolve) => setTimeout(resolve, HANDOVER_WAIT_MS))]);
  const entries = { ...state.cache };
  if (infoAnswer) entries[infoAnswer.url] = infoAnswer.body;
  const siteUrl = activeSiteUrl();
  handOver(siteUrl, entries, Date.now(), placeNow());
  window.addEventListener('pagehide', () => handOver(siteUrl, entries, Date.now(), placeNow()), { once: true });
}

// An answer we do not read would hold its connection until garbage collection.
function discard(res) {
  if (res.body) res.body.cancel().catch(() => {});
}

async function navigateTo(folder) {
  if (navigating) return;
  navigating = true;
  // A site just added keeps its place: its list is stored once its password is in the keyring.
  await Promise.all([handOverReads(), writesDone()]);
  window.location.assign(folder);
}

// The release folders holding this very build, as the build named them; none when it did not (an
// older store answers the unknown path with index.html, which is no JSON).
async function fetchSameBuild() {
  try {
    const res = await fetch('/same-build.json');
    if (!res.ok) {
      discard(res);
      return [];
    }
    const list = await res.json();
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

// A folder holding the running build gets its address only: loading the same files again would cost
// a second start and drop what the user did meanwhile. Any other folder is loaded.
function moveTo(folder, sameBuild) {
  if (isSameBuildMove(folder, window.location.pathname, sameBuild)) {
    window.history.replaceState(window.history.state, '', folder);
    return;
  }
  navigateTo(folder);
}

// A list file that is missing counts as empty; one that is not a JSON array ends the routing.
async function fetchList(path) {
  const res = await fetch(path);
  if (!res.ok) {
    discard(res);
    return [];
  }
  const list = await res.json();
  if (!Array.isArray(list)) throw new Error('bundle list is not a list');
  return list;
}

// Banner only. The desktop store answers unknown paths with index.html, so parsing fails there.
async function checkUpdateManifest(pluginVersion, list, latest) {
  try {
    const res = await fetch('/dist/update.json');
    if (!res.ok) {
      discard(res);
      return;
    }
    const manifest = await res.json();
    if (manifest && needsDesktopUpdate(manifest.version, latest)) showDesktopUpdateBanner(pluginVersion, list);
  } catch {
    // no manifest, no banner
  }
}

export async function desktopNavigateToVersion(pluginVersion, channel) {
  const current = getDesktopCurrentVersion();
  const plan = planRoute(pluginVersion, channel, current);
  if (!plan) return;
  const sameBuild = fetchSameBuild();
  try {
    let list = await fetchList(plan.listFile);
    if (list.length === 0 && plan.fallbackListFile) list = await fetchList(plan.fallbackListFile);
    const route = guardRoute(decideRoute(pluginVersion, plan.channel, current, list), secretsInKeyring());
    if (route.kind === 'kept') {
      showReleaseKeptNote(pluginVersion);
      return;
    }
    const same = await sameBuild;
    if (route.kind === 'archived') {
      if (isSameBuildMove(route.folder, window.location.pathname, same)) {
        moveTo(route.folder, same);
        return;
      }
      try {
        const head = await fetch(route.folder + 'index.html', { method: 'HEAD' });
        if (head.ok) navigateTo(route.folder);
        else if (route.fallback) moveTo(route.fallback, same);
      } catch {
        // no answer: stay where we are
      }
      return;
    }
    checkUpdateManifest(pluginVersion, list, route.latest);
    if (route.target) moveTo(route.target, same);
  } catch {
    // routing is best effort
  }
}

export function showDesktopUpdateBanner(pluginVersion, list) {
  if (document.getElementById('vlt-desktop-update-banner')) return;
  const latest = newestVersion(list) ?? '?';
  const banner = document.createElement('div');
  banner.id = 'vlt-desktop-update-banner';
  banner.className = 'vlt-desktop-update-banner';
  banner.innerHTML =
    '<span class="vlt-desktop-update-icon">\u26A0</span>' +
    `<span class="vlt-desktop-update-text">${tHtml('release.update', { plugin: esc(pluginVersion), latest: esc(latest) })}</span>` +
    `<button type="button" id="vlt-desktop-update-dismiss" class="vlt-desktop-update-dismiss" aria-label="${tHtml('notice.dismiss')}">\u00D7</button>`;
  banner.querySelector('#vlt-desktop-update-dismiss').addEventListener('click', () => banner.remove());
  document.body.insertBefore(banner, document.body.firstChild);
}

// Said when the matching archived release is too old to read the passwords kept in the keyring.
function showReleaseKeptNote(pluginVersion) {
  if (document.getElementById('vlt-release-kept-banner')) return;
  const banner = document.createElement('div');
  banner.id = 'vlt-release-kept-banner';
  banner.className = 'vlt-desktop-update-banner';
  banner.setAttribute('role', 'status');
  banner.innerHTML =
    '<span class="vlt-desktop-update-icon">\u26A0</span>' +
    `<span class="vlt-desktop-update-text">${tHtml('release.kept', { plugin: esc(pluginVersion) })}</span>` +
    `<button type="button" class="vlt-desktop-update-dismiss" aria-label="${tHtml('notice.dismiss')}">\u00D7</button>`;
  banner.querySelector('button').addEventListener('click', () => banner.remove());
  document.body.insertBefore(banner, document.body.firstChild);
}

async function clearCachesAndReload() {
  navigating = true;
  try {
    await writesDone();
    if (typeof caches !== 'undefined') {
      const names = await caches.keys();
      await Promise.all(names.map((name) => caches.delete(name)));
    }
  } finally {
    // The new version is already stored, so skipping this reload would never be retried.
    window.location.reload();
  }
}

// The version this site's plugin reported last, as stored; '' when it never answered.
function lastKnownVersion() {
  const stored = state.activeId ? readText(KEYS.pluginVersion + state.activeId) : null;
  return typeof stored === 'string' && stored !== '' ? stored : '';
}

// At start-up and whenever another site becomes active. The badge names the active site's plugin
// only, so it first shows the version last known for that site: a site that is down keeps its own
// last version, never the previous site's. Settles once the check is done and any move to another
// release has been decided (isLeaving).
export async function checkPluginVersion() {
  const badge = document.getElementById('vlt-plugin-version');
  const known = activeSiteUrl() ? lastKnownVersion() : '';
  if (badge) badge.textContent = known ? 'v' + known : '';
  if (!activeSiteUrl()) return;
  try {
    const url = buildApiUrl(activeSiteUrl(), 'info');
    // The answer the page before this one had, when the shell just moved here because of it.
    const handed = takeHandedOver(url);
    const body = await (handed !== undefined ? handed : fetchPluginInfo(activeSite()));
    if (!body || typeof body !== 'object' || !('data' in body)) return;
    infoAnswer = { url, body };
    const data = body.data;
    const version = data && data.version;
    // A missing version would show as "vundefined" and be stored as a version.
    if (typeof version !== 'string' || version === '') return;
    const key = KEYS.pluginVersion + state.activeId;

    state.channel = data.channel === 'beta' ? 'beta' : 'stable';
    if (badge) badge.textContent = 'v' + version;

    if (holdsEveryRelease()) {
      const routing = desktopNavigateToVersion(version, state.channel);
      writeText(key, version);
      await routing;
      return;
    }
    const seen = readText(key);
    // Stored first, so the reloaded page sees the new version and does not reload again;
    // a version that cannot be stored would make every load reload.
    if (!writeText(key, version)) return;
    if (seen !== null && seen !== version) await clearCachesAndReload();
  } catch {
    // best effort: badge, storage and location stay as they were
  }
}
