// A stand-in for the desktop shell's keyring commands: `window.vltDesktop` injected before the page
// runs, answering from a map held here, one call at a time with the shell's delay per call.
//   const keyring = await fakeKeyring(t.context, { fail: { secret_set: { error: 'No keyring is available: …', code: 'no_keyring' } } });
// A failure is the shell's sentence (code 'failed') or { error, code }.
// `hold` names commands that get no answer until keyring.release(), like a keyring that hangs;
// `others` lists the shell's other commands the page sent, as [command, args].
export async function fakeKeyring(context, { delayMs = 8, fail = {}, items = {}, hold = [] } = {}) {
  let opened;
  const gate = new Promise((r) => { opened = r; });
  const keyring = {
    items: new Map(Object.entries(items)), calls: [], fail, delayMs, asked: [], others: [],
    release: () => opened(),
  };
  let queue = Promise.resolve();
  const answer = async (command, args) => {
    keyring.asked.push([command, args]);
    if (hold.includes(command)) await gate;
    await new Promise((r) => setTimeout(r, keyring.delayMs));
    keyring.calls.push([command, args]);
    const refusal = keyring.fail[command];
    if (refusal) return { error: refusal };
    const slot = args.kind === 'site' ? `site:${args.site}` : args.kind;
    if (command === 'secret_get') return { value: keyring.items.get(slot) ?? null };
    if (command === 'secret_set') keyring.items.set(slot, args.secret);
    else if (command === 'secret_delete') keyring.items.delete(slot);
    else return { error: `unknown command \`${command}\`` };
    return { value: null };
  };
  await context.exposeBinding('__vltFakeKeyring', (_source, command, args) => {
    // The shell's other commands (the window colour, …) are not the keyring's: answered at once,
    // listed in `others` only.
    if (!command.startsWith('secret_')) {
      keyring.others.push([command, args]);
      return Promise.resolve({ value: null });
    }
    const run = queue.then(() => answer(command, args));
    queue = run.catch(() => {});
    return run;
  });
  await context.addInitScript(() => {
    const call = window.__vltFakeKeyring;
    // The shell's bridge rejects with an Error carrying the command's sentence and its code.
    const invoke = (command, args) => call(command, args).then((r) => {
      if (r.error) {
        const { error, code } = typeof r.error === 'string' ? { error: r.error, code: 'failed' } : r.error;
        throw Object.assign(new Error(error), { code });
      }
      return r.value;
    });
    Object.defineProperty(window, 'vltDesktop', { value: Object.freeze({ invoke }) });
  });
  return keyring;
}
