// WebKitGTK's part of the bridge's page script: a script message handler whose reply is the answer.
// The shell replies with an error only to a message it does not take as the page's.
(settle) => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.vlt;
  if (!channel) return null;
  const refused = (id, err) => ({ id, ok: false, error: err && err.message ? err.message : String(err), code: 'forbidden' });
  return (message) => channel.postMessage(message).then(settle, (err) => settle(refused(message.id, err)));
}
