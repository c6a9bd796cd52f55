// Injected at document start into the top frame of veltrano://localhost only. It defines the two
// bridge globals the page looks for; every call answers with the command's JSON result or rejects
// with the command's one-sentence error text.
(() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.vlt;
  if (!channel) return;
  // Proves to the shell that a message comes from this script, not from another frame that can
  // reach the message handler but not this closure.
  const token = '@VLT_TOKEN@';
  const asText = (err) => (err && typeof err.message === 'string' ? err.message : String(err));
  // Arguments travel as JSON text, the bridge's own format: values JSON cannot carry (BigInt,
  // cycles) reject here, in the page, instead of failing inside the message channel.
  const post = (command, args) =>
    new Promise((resolve) => {
      const json = JSON.stringify(args === undefined ? null : args);
      resolve(channel.postMessage({ token, command: String(command), args: json }));
    }).catch((err) => {
      throw asText(err);
    });
  const invoke = (command, args) => post(command, args);
  Object.defineProperty(window, '__VLT_IPC__', { value: post });
  Object.defineProperty(window, 'vltDesktop', { value: Object.freeze({ invoke }) });
})();
