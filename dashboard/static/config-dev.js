// Page configuration of the development build.
(function () {
  var cfg = window.VLT_CONFIG || (window.VLT_CONFIG = {});
  cfg.env = 'development';
  var script = document.currentScript;
  var src = script && script.src ? script.src : '';
  var cut = src.indexOf('/wp-content/');
  if (cut >= 0) cfg.autoSiteUrl = src.slice(0, cut);
})();
