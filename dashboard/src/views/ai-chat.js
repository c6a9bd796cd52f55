// Not built yet: the view shows an empty container.
import { setLoading } from '../ui/screen.js';

export function renderAiChat(container) {
  container.textContent = '';
  setLoading(false);
}
