// A stand-in for window.vltDesktop.invoke: the shell's keyring commands as the contract describes
// them. `fail` maps a command to what it rejects with (or a function deciding per call): the shell's
// sentence, or { error, code } for a rejection of another code than 'failed'; `echo`
// overrides what secret_get answers; `hold` names commands that get no answer until release()
// (a keyring that hangs).
// As the shell's bridge rejects: an Error carrying the sentence and its code.
export function bridgeRejection(failure) {
  const { error, code } = typeof failure === 'string' ? { error: failure, code: 'failed' } : failure;
  return Object.assign(new Error(error), { code });
}

export class FakeKeyring {
  constructor({ items = {}, fail = {}, echo, hold = [] } = {}) {
    this.items = new Map(Object.entries(items));
    this.fail = fail;
    this.echo = echo;
    this.hold = new Set(hold);
    this.held = [];
    this.calls = [];
    this.inFlight = 0;
    this.mostInFlight = 0;
  }
  async invoke(command, args) {
    this.calls.push([command, { ...args }]);
    this.inFlight += 1;
    this.mostInFlight = Math.max(this.mostInFlight, this.inFlight);
    await new Promise((r) => setTimeout(r, 1));
    if (this.hold.has(command)) await new Promise((r) => this.held.push(r));
    this.inFlight -= 1;
    const f = typeof this.fail[command] === 'function' ? this.fail[command](args) : this.fail[command];
    if (f) throw bridgeRejection(f);
    const slot = args.kind === 'site' ? `site:${args.site}` : args.kind;
    if (command === 'secret_set') this.items.set(slot, args.secret);
    if (command === 'secret_delete') this.items.delete(slot);
    if (command === 'secret_get') return this.echo ? this.echo(slot) : (this.items.get(slot) ?? null);
    return null;
  }
  // The held calls answer now, from what the keyring holds by then.
  release() {
    this.hold.clear();
    for (const answer of this.held.splice(0)) answer();
  }
  commands(name) {
    return this.calls.filter(([c]) => c === name).map(([, a]) => a);
  }
}

