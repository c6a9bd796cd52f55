// Not built yet: the view shows an empty container.
import { setLoading } from '../nav.js';

export function renderHeatmap(container) {
  container.textContent = '';
  setLoading(false);
}
