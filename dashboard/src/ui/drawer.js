// The sidebar as a drawer on narrow windows, behind the ☰ button.
const byId = (id) => document.getElementById(id);

let navOpen = false;

// The drawer (narrow windows): opening it moves focus to the current view's link; closing it
// gives focus that was inside back to the menu toggle, when the toggle is on show.
export function toggleNav() {
  if (navOpen) {
    closeNav();
    return;
  }
  navOpen = true;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.add('vlt-nav-open');
  byId('vlt-menu-toggle')?.setAttribute('aria-expanded', 'true');
  (nav?.querySelector('.vlt-nav-link.vlt-active') || nav?.querySelector('a, button'))?.focus();
}

export function closeNav() {
  const wasOpen = navOpen;
  navOpen = false;
  const nav = byId('vlt-nav');
  if (nav) nav.classList.remove('vlt-nav-open');
  const toggle = byId('vlt-menu-toggle');
  if (!toggle) return;
  toggle.setAttribute('aria-expanded', 'false');
  if (wasOpen && nav && nav.contains(document.activeElement) && toggle.getClientRects().length) toggle.focus();
}

export function bindMenuToggle() {
  const toggle = byId('vlt-menu-toggle');
  const main = byId('vlt-main');
  if (toggle) {
    toggle.addEventListener('click', (e) => {
      e.stopPropagation();
      toggleNav();
    });
  }
  if (main) {
    main.addEventListener('click', () => {
      if (navOpen) closeNav();
    });
  }
}
