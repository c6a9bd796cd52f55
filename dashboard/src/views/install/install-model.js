// Fixed markup of the install instructions for a given vendor host (a build setting).
import { esc } from '../../ui/format.js';
import { tHtml } from '../../i18n/i18n.js';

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
    + `<h2 style="font-size:20px;margin:0 0 24px">${tHtml('install.title')}</h2>`
    + `<p class="vlt-quiet">${tHtml('install.lead')}</p>`
    + '<div class="vlt-card" style="margin-bottom:16px">'
    + '<div class="vlt-card-header"><strong>Linux</strong></div>'
    + '<div style="padding:16px">'
    + `<p class="vlt-install-subtitle">${tHtml('install.apt')}</p>`
    + `<pre class="vlt-install-code" tabindex="0" aria-label="${tHtml('login.aptCommands')}">${esc(aptCommands(host))}</pre>`
    + `<p class="vlt-install-subtitle">${tHtml('install.deb')}</p>`
    + `<a class="vlt-linux-arch-link vlt-install-deb-link" href="${h}/dist/veltrano-linux-amd64.deb">x86-64</a>`
    + `<a class="vlt-linux-arch-link vlt-install-deb-link" href="${h}/dist/veltrano-linux-arm64.deb">ARM64</a>`
    + '</div></div>'
    + '<div class="vlt-card" style="margin-bottom:16px">'
    + '<div class="vlt-card-header"><strong>Windows</strong></div>'
    + '<div style="padding:16px">'
    + `<p class="vlt-install-subtitle">${tHtml('login.downloadExe')}</p>`
    + '<p style="margin-bottom:8px">'
    + `<a class="vlt-install-deb-link" href="${h}/dist/veltrano-windows.exe">`
    + `${tHtml('install.exe')}</a></p>`
    + '</div></div>'
    + `<p class="vlt-quiet" style="font-size:12px;margin-top:32px">${tHtml('install.note')}</p>`
    + '</div>';
}
