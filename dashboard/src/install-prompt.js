// Install buttons: not built yet.
export function bindInstallPrompt() {}
