// A Storage stand-in for tests: optional quota, QuotaExceededError like the platform's. Each text
// costs its length (as Chromium counts) unless `cost` says otherwise (WEBKIT_COST: the shell's engine).
export const WEBKIT_COST = (text) => (/[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length);

export class FakeStorage {
  constructor(entries = {}, quota = Infinity, cost = (text) => text.length) {
    this.map = new Map(Object.entries(entries));
    this.quota = quota;
    this.cost = cost;
  }
  get length() { return this.map.size; }
  key(i) { return [...this.map.keys()][i] ?? null; }
  getItem(k) { return this.map.has(k) ? this.map.get(k) : null; }
  removeItem(k) { this.map.delete(k); }
  used(except) {
    let n = 0;
    for (const [k, v] of this.map) if (k !== except) n += this.cost(k) + this.cost(v);
    return n;
  }
  setItem(k, v) {
    v = String(v);
    if (this.used(k) + this.cost(k) + this.cost(v) > this.quota) {
      const err = new Error('The quota has been exceeded.');
      err.name = 'QuotaExceededError';
      err.code = 22;
      throw err;
    }
    this.map.set(k, v);
  }
}
