window.VLT_CONFIG = { env: 'development' };
