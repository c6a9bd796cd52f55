// WebView2's part of the bridge's page script: web messages both ways, answers as message events.
(settle) => {
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return null;
  webview.addEventListener('message', (event) => settle(event.data));
  return (message) => webview.postMessage(message);
}
