// Every key the page keeps, in one place: what the page stores is read here, and no two uses can
// share a key unseen. A key's text never changes, since stored data is found by it.

// Local storage.
export const KEYS = {
  sites: 'vlt_sites',
  sitesDamaged: 'vlt_sites_damaged',
  active: 'vlt_active',
  period: 'vlt_period',
  dateFrom: 'vlt_date_from',
  dateTo: 'vlt_date_to',
  dataCache: 'vlt_dc_',
  aiProvider: 'vlt_ai_provider',
  chat: 'vlt_chat_',
  pluginVersion: 'vlt_pv_',
  keyringNotice: 'vlt_keyring_notice',
  alerts: 'vlt_alerts',
  alertSites: 'vlt_alert_sites',
  alertSwitches: 'vlt_alert_switches',
  theme: 'vlt_theme',
  portfolioSort: 'vlt_portfolio_sort',
  compare: 'vlt_compare',
  notes: 'vlt_notes',
  // Written and removed at once while the free room of a full storage is measured.
  roomProbe: 'vlt_room_probe',
  language: 'vlt_language',
  // The language last told to the desktop program for its own texts.
  messages: 'vlt_messages',
  // 'off' when the user keeps the period's notes out of the chat's questions.
  aiSendNotes: 'vlt_ai_send_notes',
};

// The KEYS that begin a family of keys instead of naming one: the rest of each key names the request
// (data cache), the site (chat, plugin version) or the time a second damaged list was kept aside.
export const FAMILIES = ['sitesDamaged', 'dataCache', 'chat', 'pluginVersion'];

// Session storage: lives as long as the window.
export const SESSION_KEYS = {
  handover: 'vlt_handover',
};
