// Installs the offline worker and reloads the page once when a new release of it takes over.
// A separate file because the page's content policy forbids inline scripts.
(function () {
  var container;
  try {
    container = navigator.serviceWorker;
  } catch (e) {
    return; // some origins refuse even the lookup
  }
  if (!container) return;

  // Only an update reloads: on the first installation nothing controlled the page at load.
  var controllerAtLoad = container.controller;
  var controlledAtLoad = !!controllerAtLoad;
  var tookOver = false;
  var reloading = false;

  function reloadOnce() {
    if (reloading) return;
    reloading = true;
    location.reload();
  }

  container.addEventListener('controllerchange', function () {
    if (controlledAtLoad || tookOver) reloadOnce();
    else tookOver = true;
  });
  container.addEventListener('message', function (event) {
    // A page loaded under the worker that is now announcing itself has nothing newer to fetch.
    if (event.data && event.data.type === 'SW_ACTIVATED' && controlledAtLoad && event.source !== controllerAtLoad) {
      reloadOnce();
    }
  });
  if (container.startMessages) container.startMessages();

  try {
    container.register('sw.js').catch(function () {});
  } catch (e) {
    // no worker here (for example under the desktop shell's own scheme); the page works without one
  }
})();
