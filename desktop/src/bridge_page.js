// Added at document start; acts only in the top document of veltrano://localhost. It defines the
// one bridge global the page looks for, window.vltDesktop.invoke. Every call resolves with the command's JSON result or
// rejects with an Error carrying the shell's one-sentence text and its `code` (bridge_protocol.h),
// which the page tests instead of the text. The platform's part, put in below, only says how one
// message is posted and how answers come back.
(() => {
  'use strict';
  if (window !== window.top || !location.href.startsWith('veltrano://localhost/')) return;
  const connect = /*@VLT_POST@*/ null;
  // Proves to the shell that a message comes from this script, not from other code that can reach
  // the platform's channel but not this closure.
  const token = '@VLT_TOKEN@';
  const pending = new Map();
  let next = 1;
  const failure = (text, code) => Object.assign(new Error(String(text)), { code: String(code) });
  // An answer settles the call of its id once; any other, or a second one, is dropped.
  const settle = (answer) => {
    if (!answer || typeof answer.id !== 'number' || !pending.has(answer.id)) return;
    const call = pending.get(answer.id);
    pending.delete(answer.id);
    if (answer.ok === true) call.resolve(answer.value);
    else call.reject(failure(answer.error, answer.code));
  };
  const send = typeof connect === 'function' ? connect(settle) : null;
  if (typeof send !== 'function') return;
  // Arguments travel as JSON values: what JSON cannot carry (BigInt, cycles) rejects here, in the
  // page, and what it leaves out (functions) is left out, as JSON.stringify does.
  const asJson = (args) => {
    const text = JSON.stringify(args === undefined ? null : args);
    return text === undefined ? null : JSON.parse(text);
  };
  const invoke = (command, args) =>
    new Promise((resolve, reject) => {
      let value;
      try {
        value = asJson(args);
      } catch (err) {
        reject(failure(err && typeof err.message === 'string' ? err.message : err, 'invalid_args'));
        return;
      }
      const id = next++;
      pending.set(id, { resolve, reject });
      send({ token, id, command: String(command), args: value });
    });
  Object.defineProperty(window, 'vltDesktop', { value: Object.freeze({ invoke }) });
})();
