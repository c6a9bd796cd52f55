import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  isStrictVersion, parseVersion, compareVersions, newestVersion, getDesktopCurrentVersion, isSameBuildMove,
  normalizeChannel, planRoute, decideRoute, needsDesktopUpdate, guardRoute, FIRST_KEYRING_RELEASE,
} from '../../../src/release/version-model.js';
import { each } from '../helpers/each.js';

// The archive as shipped: 2.4.14 to 2.4.26 without 2.4.20.
const ARCHIVE = ['2.4.14', '2.4.15', '2.4.16', '2.4.17', '2.4.18', '2.4.19',
  '2.4.21', '2.4.22', '2.4.23', '2.4.24', '2.4.25', '2.4.26'];

test('strict version check admits only three digit groups', () => {
  const cases = [
    ['2.4.26', true], ['0.0.0', true], ['10.20.300', true],
    ['2.4', false], ['2.4.26-beta', false], ['2.4.26.1', false], ['v2.4.26', false],
    [' 2.4.26', false], ['2.4.26\n', false], ['2..26', false], ['../../x', false],
    ['2.4.2%2F', false], ['２.4.26', false], ['', false], [null, false], [2.4, false], [undefined, false],
  ];
  each(cases, ([input, expected]) => {
    assert.equal(isStrictVersion(input), expected, JSON.stringify(input));
  });
});

test('versions order part by part over three numeric parts', () => {
  const cases = [
    ['2.4.9', '2.4.10', -1, 'numeric, not text order'],
    ['2.4.26', '2.4.26', 0, 'equal'],
    ['3.0.0', '2.99.99', 1, 'first part decides'],
    ['2.4', '2.4.0', 0, 'missing part counts as zero'],
    ['2.4.26.9', '2.4.26.1', 0, 'a fourth part is ignored'],
    ['2.10.0', '2.9.5', 1, 'second part decides'],
    ['x.1.0', '0.1.0', 0, 'non-numeric part counts as zero'],
  ];
  each(cases, ([a, b, expected, name]) => {
    assert.equal(Math.sign(compareVersions(a, b)), expected, name);
    assert.equal(Math.sign(compareVersions(b, a)), 0 - expected || 0, name + ' (reversed)');
  });
  assert.deepEqual(parseVersion('2.4.26'), [2, 4, 26]);
});

test('newest version of a list', () => {
  const cases = [
    [ARCHIVE, '2.4.26', 'shipped archive'],
    [['2.4.9', '2.4.10', '2.4.2'], '2.4.10', 'unordered, numeric'],
    [[], null, 'empty list'],
    [['9.9.9-rc', '2.4.1'], '2.4.1', 'entries that cannot name a folder are skipped'],
    [{ length: 1 }, null, 'not a list'],
  ];
  each(cases, ([list, expected, name]) => assert.equal(newestVersion(list), expected, name));
});

test('getDesktopCurrentVersion reads the release folder from the path', () => {
  const cases = [
    ['/v/2.4.21/beta/index.html', '2.4.21'],
    ['/v/2.4.26/stable/', '2.4.26'],
    ['/2.4.21/index.html', '2.4.21'],
    ['/index.html', null],
    ['/', null],
    ['/v/2.4/stable/', null],
    ['/x/v/2.4.21/beta/', null],
    ['/v/2.4.21', null],
  ];
  each(cases, ([path, expected]) => assert.equal(getDesktopCurrentVersion(path), expected, path));
});

test('channel is kept only when exactly stable or beta', () => {
  const cases = [['beta', 'beta'], ['stable', 'stable'], ['Beta', 'stable'], ['', 'stable'], [undefined, 'stable'], ['nightly', 'stable']];
  each(cases, ([input, expected]) => assert.equal(normalizeChannel(input), expected, String(input)));
});

test('planRoute refuses versions that may not form a path and stops in the matching release', () => {
  const cases = [
    ['2.4.21', 'beta', null, { folder: '/v/2.4.21/beta/', listFile: '/versions-beta.json', fallbackListFile: '/versions.json' }],
    ['2.4.26', undefined, null, { folder: '/v/2.4.26/stable/', listFile: '/versions.json', fallbackListFile: null }],
    ['2.4.26', 'Beta', null, { folder: '/v/2.4.26/stable/', listFile: '/versions.json', fallbackListFile: null }],
    ['2.4.21', 'beta', '2.4.21', null],
    ['2.4', 'stable', null, null],
    ['2.4.26-beta', 'beta', null, null],
    ['../../etc', 'stable', null, null],
    [undefined, 'stable', null, null],
  ];
  each(cases, ([version, channel, current, expected]) => {
    const plan = planRoute(version, channel, current);
    const got = plan && { folder: plan.folder, listFile: plan.listFile, fallbackListFile: plan.fallbackListFile };
    assert.deepEqual(got, expected, `${version} ${channel} at ${current}`);
  });
});

test('decideRoute given the bundle list', () => {
  const cases = [
    ['archived beta release', '2.4.21', 'beta', null, ARCHIVE,
      { kind: 'archived', folder: '/v/2.4.21/beta/', fallback: '/v/2.4.21/stable/' }],
    ['archived stable release has no fallback', '2.4.26', 'stable', null, ARCHIVE,
      { kind: 'archived', folder: '/v/2.4.26/stable/', fallback: null }],
    ['gap in the archive goes to the newest', '2.4.20', 'stable', null, ARCHIVE,
      { kind: 'newest', latest: '2.4.26', target: '/v/2.4.26/stable/' }],
    ['future plugin goes to the newest, same channel', '3.0.0', 'beta', null, ARCHIVE,
      { kind: 'newest', latest: '2.4.26', target: '/v/2.4.26/beta/' }],
    ['already in the newest: settles', '2.4.20', 'stable', '2.4.26', ARCHIVE,
      { kind: 'newest', latest: '2.4.26', target: null }],
    ['empty list: nowhere to go', '2.4.20', 'stable', null, [],
      { kind: 'newest', latest: null, target: null }],
    ['membership is by exact text', '2.4.21', 'stable', null, ['2.4.021', '2.4.22'],
      { kind: 'newest', latest: '2.4.22', target: '/v/2.4.22/stable/' }],
  ];
  each(cases, ([name, version, channel, current, list, expected]) => {
    assert.deepEqual(decideRoute(version, channel, current, list), expected, name);
  });
});

test('the route converges: deciding again from the target finds nothing to do', () => {
  each([['2.4.21', 'beta'], ['2.4.20', 'stable'], ['3.0.0', 'beta'], ['2.4.14', 'stable']], ([version, channel]) => {
    const first = decideRoute(version, channel, null, ARCHIVE);
    const folder = first.kind === 'archived' ? first.folder : first.target;
    const landed = getDesktopCurrentVersion(folder + 'index.html');
    const plan = planRoute(version, channel, landed);
    const again = plan && decideRoute(version, channel, landed, ARCHIVE);
    assert.ok(plan === null || again.target === null, `${version} ${channel} lands in ${folder} and stays`);
  });
});

test('update banner only when the manifest is newer than the newest bundle', () => {
  const cases = [
    ['2.5.0', '2.4.26', true], ['2.4.26', '2.4.26', false], ['2.4.3', '2.4.26', false],
    ['2.5.0', null, false], [undefined, '2.4.26', false], [2.5, '2.4.26', false],
  ];
  each(cases, ([manifest, latest, expected]) => {
    assert.equal(needsDesktopUpdate(manifest, latest), expected, `${manifest} vs ${latest}`);
  });
});

test('with secrets in the keyring, routing never opens a release older than the keyring change', () => {
  const archived = (v, ch = 'stable') => decideRoute(v, ch, null, [v, FIRST_KEYRING_RELEASE]);
  const cases = [
    { name: 'older archived release, secrets kept', route: archived('2.4.21', 'beta'), kept: true, want: { kind: 'kept', version: '2.4.21' } },
    { name: 'older archived release, nothing kept', route: archived('2.4.21'), kept: false, want: archived('2.4.21') },
    { name: 'the keyring release itself', route: archived(FIRST_KEYRING_RELEASE), kept: true, want: archived(FIRST_KEYRING_RELEASE) },
    { name: 'a later release', route: decideRoute('2.5.1', 'stable', null, ['2.5.1']), kept: true, want: decideRoute('2.5.1', 'stable', null, ['2.5.1']) },
    { name: 'newest of an old archive', route: decideRoute('2.4.22', 'beta', null, ['2.4.14', '2.4.19']), kept: true, want: { kind: 'kept', version: '2.4.19' } },
    { name: 'older by the first part, not by text', route: decideRoute('1.10.0', 'stable', null, ['1.10.0']), kept: true, want: { kind: 'kept', version: '1.10.0' } },
    { name: 'nowhere to go stays nowhere', route: decideRoute('2.4.20', 'stable', null, []), kept: true, want: { kind: 'newest', latest: null, target: null } },
    { name: 'already settled in a newer folder', route: decideRoute('2.4.20', 'stable', '2.4.26', ['2.4.26']), kept: true, want: { kind: 'newest', latest: '2.4.26', target: null } },
  ];
  each(cases, (c) => assert.deepEqual(guardRoute(c.route, c.kept), c.want));
});

test('a folder holding the running build is taken by address only; any other is loaded', () => {
  const same = ['/v/2.4.26/beta/', '/v/2.4.26/stable/'];
  each([
    { name: 'root to a copy of itself', folder: '/v/2.4.26/stable/', path: '/', list: same, want: true },
    { name: 'root entry file to a copy', folder: '/v/2.4.26/beta/', path: '/index.html', list: same, want: true },
    { name: 'root to another release', folder: '/v/2.4.25/stable/', path: '/', list: same, want: false },
    { name: 'copy to the other copy', folder: '/v/2.4.26/beta/', path: '/v/2.4.26/stable/', list: same, want: true },
    { name: 'an archived page to a copy of the root', folder: '/v/2.4.26/stable/', path: '/v/2.4.21/beta/index.html', list: same, want: false },
    { name: 'the build named no folder (older store)', folder: '/v/2.4.26/stable/', path: '/', list: [], want: false },
    { name: 'no list at all', folder: '/v/2.4.26/stable/', path: '/', list: null, want: false },
    { name: 'a folder form without v/', folder: '/v/2.4.26/stable/', path: '/2.4.21/x', list: same, want: false },
  ], (c) => assert.equal(isSameBuildMove(c.folder, c.path, c.list), c.want));
});
