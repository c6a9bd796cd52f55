import { test } from 'node:test';
import assert from 'node:assert/strict';
import { each } from '../helpers/each.js';
import { useStorage } from '../../../src/store/storage.js';
import {
  toAlertList, toSwitches, toSiteStates, addAlerts, readAlerts, readSwitches, readSiteStates, MAX_ALERTS,
} from '../../../src/alerts/alert-store.js';
import { FakeStorage } from '../helpers/fake-storage.js';

const alert = (key, extra = {}) => ({ key, site: 's1', kind: 'down', text: `t ${key}`, at: 1, read: false, ...extra });

test('damaged or foreign stored values read as empty, or as the defaults', () => {
  const storage = new FakeStorage();
  useStorage(storage);
  each([
    { name: 'absent', value: null },
    { name: 'not JSON', value: '{oops' },
    { name: 'wrong shape', value: '"text"' },
  ], (c) => {
    for (const key of ['vlt_alerts', 'vlt_alert_switches', 'vlt_alert_sites']) {
      if (c.value === null) storage.removeItem(key);
      else storage.setItem(key, c.value);
    }
    assert.deepEqual(readAlerts(), []);
    assert.deepEqual(readSwitches(), { down: true, traffic: true, notify: false });
    assert.deepEqual(readSiteStates(), {});
  });
  useStorage(null);
});

test('stored records are cleaned field by field', () => {
  assert.deepEqual(toAlertList([alert('a'), { key: 'b' }, null, alert('c', { kind: 'other' }), alert('d', { at: 'x' }), alert('e', { read: 'yes' })]),
    [alert('a'), alert('e')]);
  assert.deepEqual(toSwitches({ down: false, traffic: 'no', notify: true, extra: 1 }), { down: false, traffic: true, notify: true });
  assert.deepEqual(toSiteStates({ s1: { live: { failSince: 5, lastCheck: 'x' }, traffic: { read: '2026-12-01', alerted: 'bad' } }, s2: 3 }), {
    s1: { live: { failSince: 5, lastCheck: undefined, downSince: undefined, seen: false }, traffic: { read: '2026-12-01', alerted: undefined } },
  });
});

test('new alerts go on top, newest first; a known key is never added twice; 50 are kept', () => {
  const { list, added } = addAlerts([alert('old')], [alert('n1'), alert('old'), alert('n2'), alert('n1')]);
  assert.deepEqual(list.map((a) => a.key), ['n2', 'n1', 'old']);
  assert.deepEqual(added.map((a) => a.key), ['n1', 'n2']);
  const many = Array.from({ length: MAX_ALERTS }, (_, i) => alert(`k${i}`));
  const capped = addAlerts(many, [alert('new')]).list;
  assert.equal(capped.length, MAX_ALERTS);
  assert.equal(capped[0].key, 'new');
  assert.equal(capped.at(-1).key, `k${MAX_ALERTS - 2}`);
});
