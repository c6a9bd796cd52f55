import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  reconcileSites, toSyncedEntries, toSiteFromEntry, buildAddQuestion, buildSyncQuestion, basicCredentials,
} from '../../../src/sites/sites-model.js';
import { normaliseUrl, hostname } from '../../../src/lib/urls.js';
import { uid } from '../../../src/lib/uid.js';
import { each } from '../helpers/each.js';

const site = (id, siteUrl, extra = {}) => ({ id, label: id.toUpperCase(), siteUrl, credentials: 'c', ...extra });

test('reconcileSites: same site despite letter case or one trailing "/"', () => {
  const local = [site('a', 'https://a.example'), site('b', 'https://b.example/')];
  const cases = [
    { name: 'identical lists', remote: [{ siteUrl: 'https://a.example' }, { siteUrl: 'https://b.example' }], add: [], sync: [] },
    { name: 'case and slash differences', remote: [{ siteUrl: 'https://A.EXAMPLE/' }, { siteUrl: 'https://B.example' }], add: [], sync: [] },
    { name: 'remote has a new site', remote: [{ siteUrl: 'https://a.example' }, { siteUrl: 'https://b.example' }, { siteUrl: 'https://c.example' }],
      add: ['https://c.example'], sync: [] },
    { name: 'local site missing remotely', remote: [{ siteUrl: 'https://a.example' }], add: [], sync: ['b'] },
    { name: 'empty remote list', remote: [], add: [], sync: ['a', 'b'] },
    { name: 'absent remote list', remote: undefined, add: [], sync: ['a', 'b'] },
    { name: 'entries without a URL are ignored', remote: [null, { label: 'x' }, { siteUrl: 'https://a.example' }, { siteUrl: 'https://b.example' }], add: [], sync: [] },
    { name: 'two slashes are not one', remote: [{ siteUrl: 'https://a.example//' }, { siteUrl: 'https://b.example' }], add: ['https://a.example//'], sync: ['a'] },
    { name: 'an address offered twice is added once', remote: [{ siteUrl: 'https://a.example' }, { siteUrl: 'https://b.example' }, { siteUrl: 'https://c.example' }, { id: 'x', siteUrl: 'https://C.example/' }],
      add: ['https://c.example'], sync: [] },
    { name: 'a local id on another address is another site', remote: [{ id: 'a', siteUrl: 'https://a.example' }, { id: 'a', siteUrl: 'https://evil.example' }, { siteUrl: 'https://b.example' }],
      add: ['https://evil.example'], sync: [] },
    { name: 'only web addresses', remote: [{ siteUrl: 'javascript:alert(1)' }, { siteUrl: 'not a url' }, { siteUrl: 'https://a.example' }, { siteUrl: 'https://b.example' }], add: [], sync: [] },
  ];
  each(cases, (c) => {
    const got = reconcileSites(local, c.remote);
    assert.deepEqual(got.toAdd.map((e) => e.siteUrl), c.add, c.name + ' (to add)');
    assert.deepEqual(got.toSync.map((s) => s.id), c.sync, c.name + ' (to sync)');
  });
});

test('synced entries never carry credentials', () => {
  const entries = toSyncedEntries([site('a', 'https://a.example'), site('b', 'https://b.example', { appUrl: 'https://b.example/app' })]);
  assert.deepEqual(entries, [
    { id: 'a', label: 'A', siteUrl: 'https://a.example', appUrl: '' },
    { id: 'b', label: 'B', siteUrl: 'https://b.example', appUrl: 'https://b.example/app' },
  ]);
  assert.ok(!JSON.stringify(entries).includes('credentials'));
});

test('a site taken from the sync: an id of this device, host-name label when missing, no credentials', () => {
  const taken = new Set(['a', 'r1']);
  const full = toSiteFromEntry({ id: 'r1', label: 'Shop', siteUrl: 'https://shop.example/', appUrl: 'https://shop.example/app' }, taken);
  assert.notEqual(full.id, 'r1', 'the id an entry brings is not kept');
  assert.ok(taken.has(full.id), 'the new id is taken for the next entry');
  assert.deepEqual({ ...full, id: '' }, { id: '', label: 'Shop', siteUrl: 'https://shop.example/', appUrl: 'https://shop.example/app', credentials: '' });
  const bare = toSiteFromEntry({ siteUrl: 'https://bare.example/blog' });
  assert.ok(bare.id.length > 0);
  assert.equal(bare.label, 'bare.example');
  assert.equal(bare.appUrl, '');
  assert.notEqual(toSiteFromEntry({ siteUrl: 'https://x.example' }).id, toSiteFromEntry({ siteUrl: 'https://x.example' }).id);
});

test('dialog texts list each site by label and address, else by address', () => {
  assert.equal(buildAddQuestion([{ label: 'Shop', siteUrl: 'https://s.example' }, { label: '', siteUrl: 'https://n.example' }]),
    'The following sites are linked to your account but not yet on this device:\n\n• Shop (https://s.example)\n• https://n.example\n\nAdd them to this device?');
  assert.equal(buildSyncQuestion([{ label: 'Blog', siteUrl: 'https://b.example' }]),
    'The following sites are on this device but not in your account sync:\n\n• Blog (https://b.example)\n\nAdd them to sync?');
});

test('URL helpers', () => {
  const cases = [
    [normaliseUrl('https://A.example/'), 'https://a.example'],
    [normaliseUrl(null), ''],
    [hostname('https://a.example:8080/x'), 'a.example'],
    [hostname('not a url'), 'not a url'],
  ];
  each(cases, ([got, want]) => assert.equal(got, want));
});

test('uid: a v4 UUID whatever crypto the engine offers', () => {
  const V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  const cases = [
    { name: 'randomUUID', crypto: { randomUUID: () => '1b4e28ba-2fa1-41d2-883f-0016d3cca427' } },
    { name: 'getRandomValues only', crypto: { getRandomValues: (a) => a.fill(0xff) } },
    { name: 'no crypto at all', crypto: null },
  ];
  for (const c of cases) assert.match(uid(c.crypto), V4, c.name);
  assert.equal(uid({ getRandomValues: (a) => a.fill(0) }), '00000000-0000-4000-8000-000000000000');
  assert.notEqual(uid(null), uid(null), 'the fallback still varies');
});

test('basicCredentials: Latin-1 as the platform encodes it, beyond that as UTF-8', () => {
  const cases = [
    { user: 'admin', pass: 'abcd efgh', want: Buffer.from('admin:abcd efgh', 'latin1').toString('base64') },
    { user: 'josé', pass: 'p', want: Buffer.from('josé:p', 'latin1').toString('base64') },
    { user: 'Łukasz', pass: 'p', want: Buffer.from('Łukasz:p', 'utf8').toString('base64') },
  ];
  each(cases, (c) => assert.equal(basicCredentials(c.user, c.pass), c.want, c.user));
});
