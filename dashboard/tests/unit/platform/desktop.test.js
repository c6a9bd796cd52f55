// The door to the bridge: a missing keyring is told by the rejection's code, never by its wording.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isNoKeyring, BRIDGE_ERROR } from '../../../src/platform/desktop.js';
import { each } from '../helpers/each.js';

const rejection = (error, code) => Object.assign(new Error(error), { code });

test('only a rejection coded no_keyring means the keyring is missing', () => {
  each([
    { name: 'no Secret Service', err: rejection('No keyring is available: no Secret Service answers on the session bus.', 'no_keyring'), want: true },
    { name: 'any wording, the same code', err: rejection('Kein Schlüsselbund.', BRIDGE_ERROR.noKeyring), want: true },
    { name: 'the old wording without the code', err: rejection('No keyring is available: the keyring is locked.', 'failed'), want: false },
    { name: 'a keyring that failed', err: rejection('The keyring could not store the secret.', 'failed'), want: false },
    { name: 'a bare sentence', err: 'No keyring is available.', want: false },
    { name: 'nothing', err: undefined, want: false },
  ], (c) => assert.equal(isNoKeyring(c.err), c.want));
});
