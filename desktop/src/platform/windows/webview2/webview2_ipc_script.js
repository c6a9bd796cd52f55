// Added at document creation; acts only in the top document of veltrano://localhost. It defines
// the two bridge globals the page looks for over WebView2's web messages; every call answers with
// the command's JSON result or rejects with the command's one-sentence error text.
(() => {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (!webview || window !== window.top || !location.href.startsWith('veltrano://localhost/')) return;
  // Proves to the shell that a message comes from this script, not from other code on a page
  // that could reach chrome.webview.
  const token = '@VLT_TOKEN@';
  const pending = new Map();
  let next = 1;
  webview.addEventListener('message', (event) => {
    const answer = event.data;
    if (!answer || typeof answer.id !== 'number' || !pending.has(answer.id)) return;
    const call = pending.get(answer.id);
    pending.delete(answer.id);
    if (answer.ok) call.resolve(answer.value);
    else call.reject(String(answer.error));
  });
  const asText = (err) => (err && typeof err.message === 'string' ? err.message : String(err));
  // Arguments travel as JSON text, the bridge's own format: values JSON cannot carry (BigInt,
  // cycles) reject here, in the page, instead of failing inside the message channel.
  const post = (command, args) =>
    new Promise((resolve, reject) => {
      const json = JSON.stringify(args === undefined ? null : args);
      const id = next++;
      pending.set(id, { resolve, reject });
      webview.postMessage({ token, id, command: String(command), args: json });
    }).catch((err) => {
      throw typeof err === 'string' ? err : asText(err);
    });
  const invoke = (command, args) => post(command, args);
  Object.defineProperty(window, '__VLT_IPC__', { value: post });
  Object.defineProperty(window, 'vltDesktop', { value: Object.freeze({ invoke }) });
})();
