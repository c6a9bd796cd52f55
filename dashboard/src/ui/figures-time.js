// The time of the figures on screen, added after the connection banners' own text.
import { formatAsOf } from './as-of.js';
import { t } from '../i18n/i18n.js';

const BANNERS = ['vlt-banner-offline', 'vlt-banner-site-down'];

// `ts`: when the figures on screen were stored; undefined for fresh figures (nothing added).
// null: stored at a time unknown.
export function showFiguresTime(ts) {
  for (const id of BANNERS) {
    const banner = document.getElementById(id);
    if (!banner) continue;
    let slot = banner.querySelector('.vlt-banner-time');
    if (ts === undefined) {
      if (slot) slot.textContent = '';
      continue;
    }
    if (!slot) {
      slot = document.createElement('span');
      slot.className = 'vlt-banner-time';
      (banner.querySelector(':scope > span') || banner).append(slot);
    }
    const when = formatAsOf(ts === null ? NaN : ts);
    slot.textContent = t('banner.figuresTime', { when });
  }
}
