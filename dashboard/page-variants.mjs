// The environment builds of the page: index.html with these differences, applied by the page build.
// Every edit must find its text exactly once, so a template that drifts from this table fails the
// build instead of giving a variant that silently lacks a difference.

const DESKTOP_INSTALL = (host) => `
    <div id="vlt-login-desktop-install" class="vlt-login-desktop-install" hidden>
      <p><strong>Or install the desktop app</strong></p>
      <p>Native desktop experience with offline support.</p>
      <p><a class="vlt-desktop-install-link" href="https://${host}/dist/veltrano-linux-amd64.deb">Linux</a> .deb · <a class="vlt-desktop-install-link" href="https://${host}/dist/veltrano-windows.exe">Windows</a> .exe</p>
      <p class="vlt-field-hint">APT recommended for auto-updates: <code>sudo apt install veltrano</code></p>
    </div>`;

const STYLE = (strip, border, tagColour) => `<style>
body::before { content: ""; position: fixed; top: 0; left: 0; right: 0; height: 4px; z-index: 10000; pointer-events: none; background: linear-gradient(90deg, ${strip}); }
.vlt-nav { border-top: 4px solid ${border}; }
.vlt-env-tag { color: ${tagColour}; }
</style>
`;

function environment({ tag, name, theme, strip, border, tagColour, line, host, config }) {
  const envTag = `<span class="vlt-env-tag">(${tag})</span>`;
  return {
    omitViews: ['ai-settings', 'ai-chat'],
    edits: [
      ["connect-src 'self' https: http://localhost:* http://127.0.0.1:*;", 'connect-src *;'],
      ['<meta name="theme-color" content="#2e6f8e">', `<meta name="theme-color" content="${theme}">`],
      ['<meta name="apple-mobile-web-app-title" content="Veltrano">', `<meta name="apple-mobile-web-app-title" content="Veltrano (${name})">`],
      ['content="Analytics dashboard for your WordPress site. Session-based tracking with no cookies, no PII storage."',
        `content="${tag} environment - Privacy-first analytics for your WordPress site."`],
      ['<title>Veltrano</title>', `<title>Veltrano - ${tag}</title>`],
      ['<link rel="stylesheet" href="app.css">\n', `<link rel="stylesheet" href="app.css">\n${STYLE(strip, border, tagColour)}`],
      ['<h1>Veltrano</h1>', `<h1>Veltrano ${envTag}</h1>`],
      ['<p data-i18n="login.tagline">Analytics dashboard for your WordPress site.</p>', `<p>${line}</p>`],
      ['<span data-i18n="login.installPwa">Install PWA</span></button>', `Install App</button>${DESKTOP_INSTALL(host)}`],
      // index.html's install block, from its opening line to its closing one (the next "  </div>").
      [/\n {2}<div id="vlt-welcome-install"[\s\S]*?\n {2}<\/div>(?=\n<\/div>)/, ''],
      ['Veltrano <span id="vlt-plugin-version"', `Veltrano ${envTag} <span id="vlt-plugin-version"`],
      ['<script src="config.js"></script>', `<script src="${config}"></script>`],
    ],
  };
}

export const PAGE_VARIANTS = {
  'index-dev.html': environment({
    tag: 'DEV', name: 'Dev', theme: '#1a3a5e', strip: '#48dbfb, #0abde3, #3498db, #2e6f8e', border: '#48dbfb',
    tagColour: '#0abde3', line: 'DEV environment - preview of upcoming features.', host: '__VLT_VENDOR_DEV_HOST__',
    config: 'config-dev.js',
  }),
  'index-test.html': environment({
    tag: 'TEST', name: 'Test', theme: '#1a1a2e', strip: '#ff6b6b, #feca57, #48dbfb, #ff9ff3', border: '#ff6b6b',
    tagColour: '#ff6b6b', line: 'TEST environment - data may include test/fake entries.', host: '__VLT_VENDOR_TEST_HOST__',
    config: 'config-test.js',
  }),
};
