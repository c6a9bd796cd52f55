// What a view shows when its read failed: refused credentials lead to the welcome screen (sites stay
// stored), a password the keyring did not give is told by the view itself, anything else becomes a
// line in the view.
import { AuthError, PasswordUnread } from '../api/api.js';
import { esc } from './format.js';
import { setLoading, showLogin } from './screen.js';

export function handleApiError(err, container) {
  setLoading(false);
  if (err instanceof PasswordUnread) return;
  if (err instanceof AuthError) {
    showLogin();
    return;
  }
  const message = err && err.message !== undefined ? err.message : String(err);
  if (container) {
    container.innerHTML = `<p class="vlt-empty">Could not load data (${esc(message)}). Check your connection and try refreshing.</p>`;
  }
}
