window.VLT_CONFIG = { env: 'test' };
