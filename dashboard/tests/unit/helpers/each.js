// The unit tests' one case-table helper: runs `check` on every case in order, and a failing case
// is named in the failure (by its `name`, else by its JSON text). An async check makes each()
// return a promise to await.
//   each([{ name: 'empty', text: '', want: 0 }, …], (c) => assert.equal(parse(c.text), c.want));
export function each(cases, check) {
  const list = Array.from(cases);
  const run = (from) => {
    for (let i = from; i < list.length; i++) {
      let result;
      try {
        result = check(list[i], i);
      } catch (err) {
        throw labelled(err, list[i]);
      }
      if (result && typeof result.then === 'function') {
        return result.then(() => run(i + 1), (err) => { throw labelled(err, list[i]); });
      }
    }
    return undefined;
  };
  return run(0);
}

function caseName(c) {
  if (c && typeof c === 'object' && typeof c.name === 'string') return c.name;
  try {
    return JSON.stringify(c) ?? String(c);
  } catch {
    return String(c);
  }
}

function labelled(err, c) {
  const name = caseName(c);
  if (err instanceof Error && !err.message.includes(name)) err.message = `[case ${name}] ${err.message}`;
  return err;
}
