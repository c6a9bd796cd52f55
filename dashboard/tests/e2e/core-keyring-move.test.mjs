// In the desktop shell (a stand-in bridge here) a site added through the form whose plugin goes with
// another archived release: the page moves there, and the site must arrive with it, even when the
// keyring takes longer to keep its password than the page takes to decide the move.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  useDashboard, startPageServer, countNavigations, fakeKeyring, addSiteThroughForm, readStoredSites, readKpis,
  visibleScreen, waitUntil,
} from './helpers/index.mjs';

const ARCHIVE = ['2.4.25', '2.4.26'];
const t = useDashboard({ seed: 12, site: { version: '2.4.25' } });
let shell;

before(async () => {
  shell = await startPageServer({ archive: ARCHIVE });
  shell.routes.set('/versions.json', shell.respond(200, JSON.stringify(ARCHIVE)));
});
after(async () => { await shell?.close(); });

test('a site added just before a move to its plugin\'s release is stored before the page goes', async () => {
  const keyring = await fakeKeyring(t.context, { hold: ['secret_set'] });
  const navigations = countNavigations(t.page);
  await t.page.goto(shell.base + '/index.html');
  await addSiteThroughForm(t.page, t.site);
  // The move is decided (its folder checked) while the password is still on its way to the keyring;
  // the page's reads are done well within this second.
  await waitUntil(() => shell.requests.some((r) => r.method === 'HEAD' && r.path === '/v/2.4.25/stable/index.html'),
    { message: 'the move was never decided' });
  await t.page.waitForTimeout(1000);
  assert.deepEqual(navigations, ['/index.html'], 'the page left before the site was stored');
  keyring.release();

  await t.page.waitForURL('**/v/2.4.25/stable/');
  await waitUntil(async () => (await visibleScreen(t.page)) !== 'none', { message: 'no screen after the move' });
  assert.equal(await visibleScreen(t.page), 'dashboard');
  await readKpis(t.page);
  const stored = await readStoredSites(t.page);
  assert.equal(stored?.length, 1);
  assert.equal(stored[0].credentialsIn, 'keyring');
  assert.equal(keyring.items.get(`site:${stored[0].id}`), t.site.credentials);
  assert.deepEqual(navigations, ['/index.html', '/v/2.4.25/stable/']);
});
