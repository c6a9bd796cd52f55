window.VLT_CONFIG = window.VLT_CONFIG || {};
