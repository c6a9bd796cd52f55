// The one door to the desktop shell's bridge. In a browser neither global exists.

export function isDesktopShell() {
  const w = globalThis.window;
  return !!(w && (w.__VLT_IPC__ || w.vltDesktop));
}

export function invoke(command, args = {}) {
  const bridge = globalThis.window && globalThis.window.vltDesktop;
  if (!bridge || typeof bridge.invoke !== 'function') {
    return Promise.reject(new Error('The desktop bridge is not available.'));
  }
  return bridge.invoke(command, args);
}
