// Install: fixed instructions for the desktop program; no request.
import { setLoading } from '../../ui/screen.js';
import { installMarkup } from './install-model.js';

// Set at build time; the default keeps unbundled loads working.
const VENDOR_HOST = typeof __VLT_VENDOR_ORIGIN__ === 'string' ? __VLT_VENDOR_ORIGIN__ : 'https://downloads.example.com';

export function renderInstall(container) {
  container.innerHTML = installMarkup(VENDOR_HOST);
  setLoading(false);
}
