// The period controls of the top bar: the period select and the custom range's two dates. A
// period set is stored and the answers in memory dropped; the page is told through a callback.
import { state, clearCache } from '../store/state.js';
import { KEYS } from '../store/keys.js';
import { writeText } from '../store/storage.js';

const byId = (id) => document.getElementById(id);

// "Custom range…" is only a choice until both dates are set: the view keeps the period it has
// (a tick reads it, never half a range), and the date fields show the range that is on screen.
// onChange(): a new period is set (the answers in memory are dropped): the view on screen reads it.
export function bindPeriodSelect(onChange) {
  const select = byId('vlt-period-select');
  const box = byId('vlt-custom-dates');
  const from = byId('vlt-date-from');
  const to = byId('vlt-date-to');
  const showRange = () => {
    const custom = state.period === 'custom';
    if (from) from.value = custom ? state.dateFrom : '';
    if (to) to.value = custom ? state.dateTo : '';
  };
  if (box) box.hidden = state.period !== 'custom';
  if (state.period === 'custom') showRange();
  if (select) {
    select.addEventListener('change', () => {
      const chosen = select.value;
      if (box) box.hidden = chosen !== 'custom';
      if (chosen === 'custom') {
        showRange();
        return; // wait for both dates
      }
      state.period = chosen;
      writeText(KEYS.period, state.period);
      clearCache();
      state.dateFrom = '';
      state.dateTo = '';
      onChange();
    });
  }
  const onDate = () => {
    if (!from || !to || !from.value || !to.value) return;
    state.period = 'custom';
    state.dateFrom = from.value;
    state.dateTo = to.value;
    writeText(KEYS.period, state.period);
    writeText(KEYS.dateFrom, state.dateFrom);
    writeText(KEYS.dateTo, state.dateTo);
    clearCache();
    onChange();
  };
  if (from) from.addEventListener('change', onDate);
  if (to) to.addEventListener('change', onDate);
  // A date cleared and left empty: the fields go back to the range still on screen.
  if (box) {
    box.addEventListener('focusout', (e) => {
      if (box.contains(e.relatedTarget) || state.period !== 'custom') return;
      if (!from?.value || !to?.value) showRange();
    });
  }
}
