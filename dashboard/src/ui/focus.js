// Focus for dialogs and menus: keeping Tab inside an open dialog, and giving focus back afterwards.

const FOCUSABLE = 'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), '
  + 'select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

// The controls of `box` a user can reach now, in document order.
export function focusablesIn(box) {
  return [...box.querySelectorAll(FOCUSABLE)].filter((el) => !el.closest('[hidden]') && el.getClientRects().length > 0);
}

// Tab and Shift+Tab go round inside `box` while it is shown.
export function keepFocusInside(box) {
  box.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab' || box.hidden) return;
    const items = focusablesIn(box);
    if (!items.length) {
      e.preventDefault();
      return;
    }
    const first = items[0];
    const last = items[items.length - 1];
    const inside = box.contains(document.activeElement) && document.activeElement !== box;
    if (e.shiftKey && (document.activeElement === first || !inside)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && (document.activeElement === last || !inside)) {
      e.preventDefault();
      first.focus();
    }
  });
}

// The element to give focus back to: `opener` while it is still shown, else the first of
// `fallbacks` (selectors) that is.
export function returnFocus(opener, fallbacks = []) {
  const shown = (el) => el && el.isConnected && !el.closest('[hidden]') && el.getClientRects().length > 0;
  const target = shown(opener) ? opener : fallbacks.map((sel) => document.querySelector(sel)).find(shown);
  if (target && typeof target.focus === 'function') target.focus();
}
