// The registry of connected sites: adding, removing, switching, the switcher and the account sync.
import { state, getConfig, syncActiveState, clearCache } from './state.js';
import { writeSites, writeActiveId, clearSites } from './storage.js';
import {
  uid, hostname, normaliseUrl, stripTrailingSlash, basicCredentials, toSyncedEntries,
  reconcileSites, toSiteFromEntry, buildAddQuestion, buildSyncQuestion,
} from './sites-model.js';
import { buildAuthHeaders, hasAuth } from './api-url.js';
import { getAuthHeaders } from './api.js';
import { isDesktopShell } from './desktop.js';
import { esc } from './ui/format.js';
import { destroyCharts, renderView, showLogin } from './nav.js';
import { showAddSiteOverlay } from './add-site.js';

export { uid, hostname, normaliseUrl, syncActiveState };

const SETTINGS_PATH = '/wp-json/vlt/v1/user-settings';

export function hasActiveSite() {
  return !!state.activeId && state.sites.some((s) => s.id === state.activeId);
}

function saveSites() {
  writeSites(state.sites);
}

export function persistSite(siteUrl, username, appPassword, label) {
  const url = stripTrailingSlash(siteUrl);
  const site = {
    id: uid(),
    label: label || hostname(url),
    siteUrl: url,
    credentials: basicCredentials(username, appPassword),
  };
  state.sites.push(site);
  saveSites();
  state.activeId = site.id;
  writeActiveId(site.id);
  syncActiveState();
  pushSiteListToAllSites();
  return site;
}

export function removeSite(id) {
  state.sites = state.sites.filter((s) => s.id !== id);
  saveSites();
  if (state.activeId === id) {
    state.activeId = state.sites.length ? state.sites[0].id : '';
    writeActiveId(state.activeId);
  }
  syncActiveState();
  pushSiteListToAllSites();
}

export function clearAllSites() {
  state.sites = [];
  state.activeId = '';
  state.siteUrl = '';
  state.credentials = '';
  clearCache();
  clearSites();
}

function foreignAppUrl(appUrl) {
  if (!appUrl) return null;
  try {
    const u = new URL(appUrl);
    if (u.protocol !== 'https:' && u.protocol !== 'http:') return null;
    return u.origin !== window.location.origin ? u.href : null;
  } catch {
    return null;
  }
}

export function setActiveSite(id) {
  const site = state.sites.find((s) => s.id === id);
  if (!site) return;
  if (!isDesktopShell()) {
    const target = foreignAppUrl(site.appUrl);
    if (target) {
      window.location.assign(target);
      return;
    }
  }
  state.activeId = id;
  writeActiveId(id);
  syncActiveState();
  renderSiteSwitcher();
}

export function renderSiteSwitcher() {
  const label = document.getElementById('vlt-active-label');
  const menu = document.getElementById('vlt-site-menu');
  if (!label || !menu) return;
  const active = state.sites.find((s) => s.id === state.activeId);
  label.textContent = active ? active.label : '—';
  menu.innerHTML = state.sites.map((s) => {
    const cls = s.id === state.activeId ? 'vlt-site-menu-item vlt-active' : 'vlt-site-menu-item';
    return `<div class="${cls}" data-id="${esc(s.id)}">` +
      `<span class="vlt-site-menu-label">${esc(s.label)}</span>` +
      `<button type="button" class="vlt-site-menu-remove" data-remove-id="${esc(s.id)}" title="Remove site" aria-label="Remove ${esc(s.label)}">×</button>` +
      '</div>';
  }).join('') + '<button type="button" id="vlt-site-menu-add-btn" class="vlt-site-menu-add">+ Add site</button>';
}

function closeMenu() {
  const menu = document.getElementById('vlt-site-menu');
  if (menu) menu.hidden = true;
}

function onRemoveClick(id) {
  if (!window.confirm('Remove this site from the app?')) return;
  const wasActive = id === state.activeId;
  removeSite(id);
  renderSiteSwitcher();
  if (wasActive) {
    destroyCharts();
    if (hasActiveSite()) renderView(state.view);
    else showLogin();
  }
  closeMenu();
}

function onMenuClick(e) {
  const remove = e.target.closest('.vlt-site-menu-remove');
  if (remove) {
    e.stopPropagation();
    onRemoveClick(remove.getAttribute('data-remove-id'));
    return;
  }
  if (e.target.closest('#vlt-site-menu-add-btn')) {
    closeMenu();
    showAddSiteOverlay();
    return;
  }
  const row = e.target.closest('.vlt-site-menu-item');
  if (row) {
    const id = row.getAttribute('data-id');
    if (id !== state.activeId) {
      setActiveSite(id);
      destroyCharts();
      renderView(state.view);
    }
  }
  closeMenu();
}

export function bindSiteSwitcher() {
  const btn = document.getElementById('vlt-switcher-btn');
  const menu = document.getElementById('vlt-site-menu');
  if (!btn || !menu) return;
  btn.addEventListener('click', (e) => {
    e.stopPropagation();
    menu.hidden = !menu.hidden;
  });
  menu.addEventListener('click', onMenuClick);
  document.addEventListener('click', closeMenu);
}

export function pushSiteListToAllSites() {
  const body = JSON.stringify({ sites: toSyncedEntries(state.sites) });
  const config = getConfig();
  for (const site of state.sites) {
    const url = site.siteUrl + SETTINGS_PATH;
    const headers = buildAuthHeaders(url, config, site.siteUrl, site.credentials);
    if (!hasAuth(headers)) continue;
    headers['Content-Type'] = 'application/json';
    fetch(url, { method: 'POST', headers, body }).catch(() => {});
  }
}

async function fetchRemoteSites() {
  const url = state.siteUrl + SETTINGS_PATH;
  const headers = getAuthHeaders(url);
  if (!hasAuth(headers)) return null;
  try {
    const res = await fetch(url, { headers });
    if (!res.ok) return null;
    const body = await res.json();
    if (!body || typeof body !== 'object' || !body.data || typeof body.data !== 'object') return null;
    return Array.isArray(body.data.sites) ? body.data.sites : [];
  } catch {
    return null;
  }
}

export async function syncUserSettings() {
  if (!hasActiveSite() || !state.siteUrl) return;
  const remote = await fetchRemoteSites();
  if (!remote) return;
  const { toAdd, toSync } = reconcileSites(state.sites, remote);
  if (toAdd.length) {
    if (window.confirm(buildAddQuestion(toAdd))) {
      state.sites.push(...toAdd.map(toSiteFromEntry));
      saveSites();
      renderSiteSwitcher();
    } else if (window.confirm('Remove these sites from your account sync?')) {
      pushSiteListToAllSites();
    }
  }
  if (toSync.length) {
    if (window.confirm(buildSyncQuestion(toSync))) {
      pushSiteListToAllSites();
    } else {
      const others = toSync.filter((s) => s.id !== state.activeId);
      if (others.length && window.confirm('Remove them from this device instead?')) {
        for (const s of others) removeSite(s.id);
        renderSiteSwitcher();
      }
    }
  }
  if (!toAdd.length && !toSync.length) pushSiteListToAllSites();
}
