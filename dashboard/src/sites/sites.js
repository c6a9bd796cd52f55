// The registry of connected sites: adding, removing, switching, the switcher and the account sync.
import { state, syncActiveState, activeSite } from '../store/state.js';
import { writeSites, writeActiveId, clearSites, forgetSiteSecret } from '../store/records.js';
import { toSyncedEntries, reconcileSites, toSiteFromEntry, buildAddQuestion, buildSyncQuestion } from './sites-model.js';
import { readSiteList, pushSiteList } from '../api/api.js';
import { leavesForSitePage } from '../platform/index.js';
import { esc } from '../ui/format.js';
import { buildSiteNames } from '../ui/site-name.js';
import { t, tHtml } from '../i18n/i18n.js';

export function hasActiveSite() {
  return !!state.activeId && state.sites.some((s) => s.id === state.activeId);
}

function saveSites() {
  writeSites(state.sites);
}

// Keeps a site record (buildSiteRecord's) and makes it the active site.
export function persistSite(site) {
  state.sites.push(site);
  saveSites();
  state.activeId = site.id;
  writeActiveId(site.id);
  syncActiveState();
  pushSiteListToAllSites();
  return site;
}

export function removeSite(id) {
  const wasStored = state.sites.some((s) => s.id === id);
  state.sites = state.sites.filter((s) => s.id !== id);
  saveSites();
  if (wasStored) forgetSiteSecret(id);
  if (state.activeId === id) {
    state.activeId = state.sites.length ? state.sites[0].id : '';
    writeActiveId(state.activeId);
  }
  syncActiveState();
  pushSiteListToAllSites();
}

export function clearAllSites() {
  const forgotten = state.sites;
  state.sites = [];
  state.activeId = '';
  syncActiveState();
  clearSites(forgotten);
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

// True when the site became active here; false when there is no such site or the browser
// leaves for the page that site serves itself.
export function setActiveSite(id) {
  const site = state.sites.find((s) => s.id === id);
  if (!site) return false;
  if (leavesForSitePage()) {
    const target = foreignAppUrl(site.appUrl);
    if (target) {
      window.location.assign(target);
      return false;
    }
  }
  state.activeId = id;
  writeActiveId(id);
  syncActiveState();
  return true;
}

export function renderSiteSwitcher() {
  const label = document.getElementById('vlt-active-label');
  const menu = document.getElementById('vlt-site-menu');
  if (!label || !menu) return;
  const active = state.sites.find((s) => s.id === state.activeId);
  // Two sites of one label show their addresses too, in the button and in the menu.
  const names = buildSiteNames(state.sites);
  label.textContent = active ? names.get(String(active.id)) : '—';
  menu.innerHTML = state.sites.map((s) => {
    const cls = s.id === state.activeId ? 'vlt-site-menu-item vlt-active' : 'vlt-site-menu-item';
    const current = s.id === state.activeId ? ' aria-current="true"' : '';
    return `<div class="${cls}" data-id="${esc(s.id)}">` +
      `<button type="button" class="vlt-site-menu-label"${current}>${esc(names.get(String(s.id)))}</button>` +
      `<button type="button" class="vlt-site-menu-remove" data-remove-id="${esc(s.id)}" title="${tHtml('sites.removeTitle')}" aria-label="${tHtml('sites.remove', { site: esc(names.get(String(s.id))) })}">×</button>` +
      '</div>';
  }).join('') + `<button type="button" id="vlt-site-menu-add-btn" class="vlt-site-menu-add">${tHtml('sites.add')}</button>`;
}

// Closes the menu; focus that was inside it goes back to the switcher. -> whether it was open.
export function closeSiteMenu() {
  const menu = document.getElementById('vlt-site-menu');
  const btn = document.getElementById('vlt-switcher-btn');
  if (!menu || menu.hidden) return false;
  const hadFocus = menu.contains(document.activeElement);
  menu.hidden = true;
  if (btn) {
    btn.setAttribute('aria-expanded', 'false');
    if (hadFocus) btn.focus();
  }
  return true;
}

function openMenu(btn, menu) {
  menu.hidden = false;
  btn.setAttribute('aria-expanded', 'true');
  (menu.querySelector('.vlt-active .vlt-site-menu-label') || menu.querySelector('button'))?.focus();
}

// The menu tells the page through callbacks: onSiteChanged() once another site is active (or the
// active one was removed), onAddSite() for "+ Add site".
function onRemoveClick(id, onSiteChanged) {
  if (!window.confirm(t('sites.confirmRemove'))) return;
  const wasActive = id === state.activeId;
  removeSite(id);
  if (wasActive) onSiteChanged();
  else renderSiteSwitcher();
  closeSiteMenu();
}

function onMenuClick(e, { onSiteChanged, onAddSite }) {
  const remove = e.target.closest('.vlt-site-menu-remove');
  if (remove) {
    e.stopPropagation();
    onRemoveClick(remove.getAttribute('data-remove-id'), onSiteChanged);
    return;
  }
  if (e.target.closest('#vlt-site-menu-add-btn')) {
    closeSiteMenu();
    onAddSite();
    return;
  }
  const row = e.target.closest('.vlt-site-menu-item');
  if (row) {
    const id = row.getAttribute('data-id');
    if (id !== state.activeId && setActiveSite(id)) onSiteChanged();
  }
  closeSiteMenu();
}

export function bindSiteSwitcher(callbacks) {
  const btn = document.getElementById('vlt-switcher-btn');
  const menu = document.getElementById('vlt-site-menu');
  if (!btn || !menu) return;
  btn.addEventListener('click', (e) => {
    e.stopPropagation();
    if (menu.hidden) openMenu(btn, menu);
    else closeSiteMenu();
  });
  // Tabbing out of the open menu closes it.
  menu.addEventListener('focusout', (e) => {
    if (!menu.hidden && e.relatedTarget && !menu.contains(e.relatedTarget) && e.relatedTarget !== btn) closeSiteMenu();
  });
  menu.addEventListener('click', (e) => onMenuClick(e, callbacks));
  document.addEventListener('click', closeSiteMenu);
}

// Best effort: each site gets the list with its own credentials; sites without any are skipped.
export function pushSiteListToAllSites() {
  const entries = toSyncedEntries(state.sites);
  for (const site of state.sites) pushSiteList(site, entries).catch(() => {});
}

// The account's site list as the active site keeps it, or null when it cannot be had.
async function fetchRemoteSites() {
  try {
    const body = await readSiteList(activeSite());
    if (!body || typeof body !== 'object' || !body.data || typeof body.data !== 'object') return null;
    return Array.isArray(body.data.sites) ? body.data.sites : [];
  } catch {
    return null;
  }
}

export async function syncUserSettings() {
  const active = activeSite();
  if (!active || !active.siteUrl) return;
  const remote = await fetchRemoteSites();
  if (!remote) return;
  const { toAdd, toSync } = reconcileSites(state.sites, remote);
  if (toAdd.length) {
    if (window.confirm(buildAddQuestion(toAdd))) {
      const taken = new Set(state.sites.map((s) => s.id));
      state.sites.push(...toAdd.map((e) => toSiteFromEntry(e, taken)));
      saveSites();
      renderSiteSwitcher();
    } else if (window.confirm(t('sync.removeFromSync'))) {
      pushSiteListToAllSites();
    }
  }
  if (toSync.length) {
    if (window.confirm(buildSyncQuestion(toSync))) {
      pushSiteListToAllSites();
    } else {
      const others = toSync.filter((s) => s.id !== state.activeId);
      if (others.length && window.confirm(t('sync.removeHere'))) {
        for (const s of others) removeSite(s.id);
        renderSiteSwitcher();
      }
    }
  }
  if (!toAdd.length && !toSync.length) pushSiteListToAllSites();
}
