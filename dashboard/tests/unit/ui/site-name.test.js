// Sites named side by side: the label, the address beside it only where labels are shared.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildSiteNames, siteName, siteAddress } from '../../../src/ui/site-name.js';
import { setLanguage } from '../../../src/i18n/i18n.js';
import { each } from '../helpers/each.js';

const site = (id, label, siteUrl) => ({ id, label, siteUrl });

test('the address as a person reads it', () => {
  each([
    { url: 'http://127.0.0.1:8081/', want: '127.0.0.1:8081' },
    { url: 'https://example.org/shop/', want: 'example.org/shop' },
    { url: 'https://example.org', want: 'example.org' },
    { url: 'example.org/blog/', want: 'example.org/blog' },
    { url: undefined, want: '' },
  ], (c) => assert.equal(siteAddress(c.url), c.want));
});

test('labels alone, with the address where two share one, the address without a label', () => {
  each([
    { name: 'labels that differ', sites: [site('a', 'Shop', 'http://127.0.0.1:8081'), site('b', 'Blog', 'http://127.0.0.1:8082')],
      want: ['Shop', 'Blog'] },
    { name: 'five on one host, two with one label', sites: [
      site('a', 'Demo Shop', 'http://127.0.0.1:8081'), site('b', 'Demo Shop', 'http://127.0.0.1:8082/'), site('c', 'Blog', 'http://127.0.0.1:8083')],
    want: ['Demo Shop (127.0.0.1:8081)', 'Demo Shop (127.0.0.1:8082)', 'Blog'] },
    { name: 'the same label in another case', sites: [site('a', 'shop', 'https://a.example'), site('b', 'Shop ', 'https://b.example')],
      want: ['shop (a.example)', 'Shop (b.example)'] },
    { name: 'no label: the address, which is its own', sites: [site('a', '', 'https://example.org/shop/'), site('b', '', 'https://example.org/blog')],
      want: ['example.org/shop', 'example.org/blog'] },
  ], (c) => assert.deepEqual([...buildSiteNames(c.sites).values()], c.want, c.name));
});

test('one site\'s name among others, in the page\'s language', async () => {
  const others = [site('a', 'Shop', 'https://a.example')];
  assert.equal(siteName(site('b', 'Shop', 'https://b.example'), others), 'Shop (b.example)');
  setLanguage('ja', (await import('../../../src/i18n/messages/ja.js')).default);
  try {
    assert.equal(siteName(others[0], [...others, site('b', 'Shop', 'https://b.example')]), 'Shop（a.example）');
  } finally {
    setLanguage('en');
  }
});
