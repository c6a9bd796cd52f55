import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aptCommands, installMarkup } from '../../../../src/views/install/install-model.js';
import { each } from '../../helpers/each.js';

test('command block: eight lines, blank lines and indentation kept', () => {
  const lines = aptCommands('https://dl.test').split('\n');
  assert.deepEqual(lines, [
    'curl -fsSL https://dl.test/apt/public.gpg \\',
    '    | sudo gpg --batch --yes --dearmor -o /usr/share/keyrings/veltrano.gpg',
    '',
    'echo "deb [arch=$(dpkg --print-architecture) signed-by=/usr/share/keyrings/veltrano.gpg] \\',
    '    https://dl.test/apt stable main" \\',
    '    | sudo tee /etc/apt/sources.list.d/veltrano.list',
    '',
    'sudo apt update && sudo apt install veltrano',
  ]);
});

test('markup: escaped command block and the three downloads', () => {
  const html = installMarkup('https://dl.test');
  assert.ok(html.includes('sudo apt update &amp;&amp; sudo apt install veltrano</pre>'));
  each([['x86-64', '/dist/veltrano-linux-amd64.deb'], ['ARM64', '/dist/veltrano-linux-arm64.deb'],
    ['Download Windows .exe', '/dist/veltrano-windows.exe']], ([text, href]) => {
    assert.match(html, new RegExp(`href="https://dl\\.test${href.replace(/\./g, '\\.')}"[^>]*>${text}</a>`), text);
  });
});
