// What a view shows when its read failed: refused credentials lead to the welcome screen (sites stay
// stored), a password the keyring did not give is told by the view itself, anything else becomes a
// line in the view.
import { AuthError, PasswordUnread, TimedOut } from '../api/api.js';
import { t, tHtml } from '../i18n/i18n.js';
import { esc } from './format.js';
import { setLoading, showLogin } from './screen.js';

// A failure in words: the door's own texts are English, so those a user meets are said here; the
// platform's and the site's are shown as they came.
export function errorText(err) {
  if (err instanceof TimedOut) return t('error.timedOut');
  return err && err.message !== undefined ? err.message : String(err);
}

export function handleApiError(err, container) {
  setLoading(false);
  if (err instanceof PasswordUnread) return;
  if (err instanceof AuthError) {
    showLogin();
    return;
  }
  if (container) container.innerHTML = `<p class="vlt-empty">${tHtml('error.load', { reason: esc(errorText(err)) })}</p>`;
}
