// Page configuration. A WordPress site serving this page may define VLT_CONFIG first;
// its address is then also read from where this script was loaded.
(function () {
  var cfg = window.VLT_CONFIG || (window.VLT_CONFIG = {});
  var script = document.currentScript;
  var src = script && script.src ? script.src : '';
  var cut = src.indexOf('/wp-content/');
  if (cut >= 0) cfg.autoSiteUrl = src.slice(0, cut);
  if (!cfg.env) {
    var host = window.location.hostname;
    if (host === '__VLT_VENDOR_DEV_HOST__' || host === 'localhost' || host === '127.0.0.1') cfg.env = 'development';
    else if (host === '__VLT_VENDOR_TEST_HOST__') cfg.env = 'test';
    else cfg.env = 'production';
  }
})();
