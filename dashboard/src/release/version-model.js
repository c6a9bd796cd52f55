// Release versions: parsing, ordering, the strict form that may name a folder, and the routing
// decision once the bundle list is known. No DOM and no network, so node:test loads it.

const STRICT_VERSION = /^\d+\.\d+\.\d+$/;
// "/v/2.4.21/beta/index.html" -> "2.4.21"; "/2.4.21/" -> "2.4.21"; "/index.html" -> no match.
const FOLDER_VERSION = /^\/(?:v\/)?(\d+\.\d+\.\d+)\//;

// Only this form may become part of a path: three groups of ASCII digits, nothing else.
export function isStrictVersion(text) {
  return typeof text === 'string' && STRICT_VERSION.test(text);
}

// "2.4.26" -> [2, 4, 26]; missing or non-numeric parts count as 0 so the order stays total.
export function parseVersion(text) {
  const parts = String(text).split('.');
  return [0, 1, 2].map((i) => {
    const n = Number(parts[i]);
    return Number.isFinite(n) ? n : 0;
  });
}

// Negative, zero or positive, deciding at the first unequal part of the first three.
export function compareVersions(a, b) {
  const pa = parseVersion(a);
  const pb = parseVersion(b);
  for (let i = 0; i < 3; i++) {
    if (pa[i] !== pb[i]) return pa[i] < pb[i] ? -1 : 1;
  }
  return 0;
}

// The greatest strict version of the list, or null. Entries that could not name a folder are skipped.
export function newestVersion(list) {
  if (!Array.isArray(list)) return null;
  let newest = null;
  for (const v of list) {
    if (isStrictVersion(v) && (newest === null || compareVersions(v, newest) > 0)) newest = v;
  }
  return newest;
}

export function versionFromPath(pathname) {
  const m = FOLDER_VERSION.exec(String(pathname));
  return m ? m[1] : null;
}

// The version of the release folder this page was loaded from, or null at the root.
export function getDesktopCurrentVersion(pathname = globalThis.location?.pathname ?? '') {
  return versionFromPath(pathname);
}

export function normalizeChannel(channel) {
  return channel === 'beta' || channel === 'stable' ? channel : 'stable';
}

export function releaseFolder(version, channel) {
  return '/v/' + version + '/' + channel + '/';
}

export function listFileFor(channel) {
  return channel === 'beta' ? '/versions-beta.json' : '/versions.json';
}

// Before any request: null when there is nothing to do (a version that may not form a path, or the
// page already runs in the matching release), else what to fetch.
export function planRoute(pluginVersion, channel, currentVersion) {
  if (!isStrictVersion(pluginVersion)) return null;
  if (currentVersion === pluginVersion) return null;
  const ch = normalizeChannel(channel);
  return {
    channel: ch,
    folder: releaseFolder(pluginVersion, ch),
    listFile: listFileFor(ch),
    fallbackListFile: ch === 'beta' ? listFileFor('stable') : null,
  };
}

// Given the bundle list in use:
// - { kind: 'archived', folder, fallback }: check folder + index.html, else go to fallback (or stay);
// - { kind: 'newest', latest, target }: latest may be null; target is null when nothing to navigate.
export function decideRoute(pluginVersion, channel, currentVersion, list) {
  const ch = normalizeChannel(channel);
  if (Array.isArray(list) && list.includes(pluginVersion)) {
    return {
      kind: 'archived',
      folder: releaseFolder(pluginVersion, ch),
      fallback: ch === 'stable' ? null : releaseFolder(pluginVersion, 'stable'),
    };
  }
  const latest = newestVersion(list);
  const target = latest && latest !== currentVersion ? releaseFolder(latest, ch) : null;
  return { kind: 'newest', latest, target };
}

// "/v/2.4.26/stable/index.html" -> "/v/2.4.26/stable/"; null at the root or anywhere else.
export function releaseFolderOf(pathname) {
  const m = /^\/v\/\d+\.\d+\.\d+\/[^/]+\//.exec(String(pathname));
  return m ? m[0] : null;
}

// Whether moving from `pathname` to `folder` would load the very files already running: the target
// is one of the folders the build names as holding the root's files (`sameBuild`), and this page is
// the root or one of those folders itself. The page then only takes the folder's address.
export function isSameBuildMove(folder, pathname, sameBuild) {
  if (!Array.isArray(sameBuild) || !sameBuild.includes(folder)) return false;
  const own = releaseFolderOf(pathname);
  if (own !== null) return sameBuild.includes(own);
  return getDesktopCurrentVersion(pathname) === null;
}

// The update banner is due when the manifest names a version newer than the newest bundle.
export function needsDesktopUpdate(manifestVersion, latest) {
  return latest !== null && typeof manifestVersion === 'string' && compareVersions(manifestVersion, latest) > 0;
}

// The first release whose page reads the passwords and the AI key kept in the desktop keyring. An
// archived page older than that would find those sites without a password, and could store the
// list again without its pointer to the keyring.
export const FIRST_KEYRING_RELEASE = '2.4.26';

// The decided route, unless it leads to a release too old for secrets kept in the keyring: then
// { kind: 'kept', version } and this page stays.
export function guardRoute(route, secretsInKeyring) {
  if (!secretsInKeyring || !route) return route;
  const folder = route.kind === 'archived' ? route.folder : route.target;
  const version = folder ? versionFromPath(folder) : null;
  if (version && compareVersions(version, FIRST_KEYRING_RELEASE) < 0) return { kind: 'kept', version };
  return route;
}
