// Fixed markup of the install instructions for a given vendor host (a build setting).
import { esc } from '../../ui/format.js';

export function aptCommands(host) {
  return [
    `curl -fsSL ${host}/apt/public.gpg \\`,
    '    | sudo gpg --batch --yes --dearmor -o /usr/share/keyrings/veltrano.gpg',
    '',
    'echo "deb [arch=$(dpkg --print-architecture) signed-by=/usr/share/keyrings/veltrano.gpg] \\',
    `    ${host}/apt stable main" \\`,
    '    | sudo tee /etc/apt/sources.list.d/veltrano.list',
    '',
    'sudo apt update && sudo apt install veltrano',
  ].join('\n');
}

export function installMarkup(host) {
  const h = esc(host);
  return '<div style="max-width:800px;margin:0 auto;padding:0 16px">'
    + '<h2 style="font-size:20px;margin:0 0 24px">Install Veltrano Desktop App</h2>'
    + '<p style="color:#888">Access your analytics from your desktop — no browser required.</p>'
    + '<div class="vlt-card" style="margin-bottom:16px">'
    + '<div class="vlt-card-header"><strong>Linux</strong></div>'
    + '<div style="padding:16px">'
    + '<p class="vlt-install-subtitle">Install via APT (recommended)</p>'
    + `<pre class="vlt-install-code">${esc(aptCommands(host))}</pre>`
    + '<p class="vlt-install-subtitle">Or download .deb directly</p>'
    + `<a class="vlt-linux-arch-link vlt-install-deb-link" href="${h}/dist/veltrano-linux-amd64.deb">x86-64</a>`
    + `<a class="vlt-linux-arch-link vlt-install-deb-link" href="${h}/dist/veltrano-linux-arm64.deb">ARM64</a>`
    + '</div></div>'
    + '<div class="vlt-card" style="margin-bottom:16px">'
    + '<div class="vlt-card-header"><strong>Windows</strong></div>'
    + '<div style="padding:16px">'
    + '<p class="vlt-install-subtitle">Download installer (.exe)</p>'
    + '<p style="margin-bottom:8px">'
    + `<a class="vlt-install-deb-link" href="${h}/dist/veltrano-windows.exe" style="display:inline-block;`
    + 'padding:8px 16px;background:#4a90b8;color:#fff;border-radius:6px;text-decoration:none;font-size:14px">'
    + 'Download Windows .exe</a></p>'
    + '</div></div>'
    + '<p style="font-size:12px;color:#888;margin-top:32px">Desktop binaries are updated with each release. '
    + 'Installation via APT is recommended for automatic updates.</p>'
    + '</div>';
}
