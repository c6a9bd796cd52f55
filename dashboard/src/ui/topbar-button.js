// The top bar's small symbol buttons (shortcuts, theme): one look, and a name for screen readers,
// since the symbol alone says nothing.
export function topbarIconButton({ id, symbol, label, title = label }) {
  const btn = document.createElement('button');
  btn.type = 'button';
  btn.id = id;
  btn.className = 'vlt-topbar-icon-btn';
  btn.textContent = symbol;
  btn.title = title;
  btn.setAttribute('aria-label', label);
  return btn;
}
