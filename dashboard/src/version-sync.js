// Plugin version check and release routing: not built yet.
export function checkPluginVersion() {}
