// Finding, starting and listing a local Ollama server through the shell's bridge.
// The bridge is handed in (desktop.js owns it), so this runs under node:test with a fake.

// -> promise of model names; rejects when outside the shell, when Ollama is missing (code
// 'ollama_missing'), or when any command fails (the command's own error passes through).
export async function detectLocalModels({ invoke, isDesktop }) {
  if (!isDesktop) throw new Error('');
  const found = await invoke('check_ollama', {});
  if (!found || !found.installed) throw Object.assign(new Error('Ollama not installed'), { code: 'ollama_missing' });
  if (!found.running) await invoke('start_ollama', {});
  const names = await invoke('list_ollama_models', {});
  return Array.isArray(names) ? names.filter((n) => typeof n === 'string' && n !== '') : [];
}
