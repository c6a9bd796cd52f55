import { test } from 'node:test';
import assert from 'node:assert/strict';
import { each } from '../helpers/each.js';
import { runRound, checkSite } from '../../../src/alerts/watcher.js';
import { NoAnswer, TimedOut, HttpError, AuthError } from '../../../src/api/api.js';
import { shiftDay } from '../../../src/lib/days.js';

const MIN = 60 * 1000;
const T0 = new Date(2026, 11, 2, 9, 0).getTime(); // local 2 December: yesterday is 1 December
const ON = { down: true, traffic: true };
const siteA = { id: 'a', siteUrl: 'https://a.example', credentials: 'QQ==' };
const siteB = { id: 'b', siteUrl: 'https://b.example', credentials: 'Qg==' };

// A ping that answers per host: 'up', or an error to throw.
const pingBy = (table) => async (site) => {
  const v = table[new URL(site.siteUrl).hostname];
  if (v !== 'up') throw v;
};
const flat = (views) => ({ daily: Array.from({ length: 35 }, (_, i) => ({ day: shiftDay('2026-12-01', -i), views })) });
const spike = () => {
  const body = flat(400);
  body.daily[0].views = 1300;
  return body;
};

test('each failure is classified: network, time limit, server error, any other answer', async () => {
  await each([
    { err: new NoAnswer('Failed to fetch'), want: 'unreachable' },
    { err: new TimedOut('late'), want: 'down' },
    { err: new HttpError(503), want: 'down' },
    { err: new HttpError(404), want: 'up' },
    { err: new AuthError(401), want: 'up' },
  ], async (c) => assert.equal(await checkSite(siteA, async () => { throw c.err; }), c.want));
});

test('rounds: one site down among answering ones alerts; all unreachable is offline and changes nothing', async () => {
  const states = {};
  const readDaily = async () => flat(400);
  const round = async (n, table) => (await runRound({ sites: [siteA, siteB], states, switches: ON, now: T0 + n * 10 * MIN, ping: pingBy(table), readDaily })).alerts;
  const net = new NoAnswer('Failed to fetch');
  assert.deepEqual(await round(0, { 'a.example': 'up', 'b.example': net }), []);
  const before = structuredClone(states);
  assert.deepEqual(await runRound({ sites: [siteA, siteB], states, switches: ON, now: T0 + 10 * MIN, ping: pingBy({ 'a.example': net, 'b.example': net }), readDaily }),
    { alerts: [], checked: true, offline: true }, 'offline round');
  assert.deepEqual(states, before, 'an offline round leaves the states alone');
  const found = await round(2, { 'a.example': 'up', 'b.example': net });
  assert.deepEqual(found.map((a) => [a.key, a.site, a.kind]), [['b:down:' + T0, 'b', 'down']]);
  assert.match(found[0].text, /^b\.example is not answering \(since 09:00\)\.$/);
  const back = await round(3, { 'a.example': 'up', 'b.example': 'up' });
  assert.deepEqual(back.map((a) => a.text), ['b.example answers again.']);
});

test('the traffic series is read once a day per site, with that site itself, and skipped for a site that does not answer', async () => {
  const states = {};
  const asked = [];
  const readDaily = async (site, from, to) => {
    asked.push([site.id, site.credentials, from, to]);
    return site.id === 'a' ? spike() : flat(400);
  };
  const ping = pingBy({ 'a.example': 'up', 'b.example': new HttpError(502) });
  const first = (await runRound({ sites: [siteA, siteB], states, switches: ON, now: T0, ping, readDaily })).alerts;
  assert.deepEqual(asked, [['a', 'QQ==', '2026-10-28', '2026-12-01']]);
  assert.deepEqual(first.map((a) => a.text), ['Traffic on a.example yesterday: 1,300 pageviews, 3.3× a usual Tuesday.']);
  await runRound({ sites: [siteA, siteB], states, switches: ON, now: T0 + 10 * MIN, ping, readDaily });
  assert.equal(asked.length, 1, 'not read again the same day');
});

test('a series that could not be had is tried again next round; a refused one waits for tomorrow', async () => {
  await each([
    { name: 'no answer', err: new NoAnswer('Failed to fetch'), reads: 2 },
    { name: 'refused', err: new AuthError(401), reads: 1 },
    { name: 'not the expected shape', body: { nope: 1 }, reads: 1 },
    { name: 'no credentials for it', body: null, reads: 2 },
  ], async (c) => {
    const states = {};
    let reads = 0;
    const readDaily = async () => {
      reads += 1;
      if (c.err) throw c.err;
      return c.body;
    };
    for (const n of [0, 1]) {
      const found = await runRound({ sites: [siteA], states, switches: ON, now: T0 + n * 10 * MIN, ping: async () => 200, readDaily });
      assert.deepEqual(found.alerts, []);
    }
    assert.equal(reads, c.reads);
  });
});

test('switches: off reads nothing for that kind; offline or no site asks nothing at all', async () => {
  let pings = 0;
  let reads = 0;
  const ping = async () => { pings += 1; throw new TimedOut('late'); };
  const readDaily = async () => { reads += 1; return spike(); };
  const states = {};
  for (const n of [0, 1]) await runRound({ sites: [siteA], states, switches: { down: false, traffic: false }, now: T0 + n * 10 * MIN, ping, readDaily });
  assert.deepEqual(await runRound({ sites: [siteA], states, switches: ON, online: false, now: T0, ping, readDaily }), { alerts: [], checked: false, offline: true });
  await runRound({ sites: [], states, switches: ON, now: T0, ping, readDaily });
  assert.equal(pings + reads, 0);
  const found = [];
  for (const n of [0, 1]) found.push(...(await runRound({ sites: [siteA], states, switches: { down: false, traffic: true }, now: T0 + n * 10 * MIN, ping, readDaily })).alerts);
  assert.deepEqual(found, [], 'a site that does not answer: no down alert when switched off, and no series read');
  assert.equal(reads, 0);
});

test('the states of sites no longer listed are dropped', async () => {
  const states = { gone: { live: {}, traffic: {} } };
  await runRound({ sites: [siteA], states, switches: ON, now: T0, ping: async () => 200, readDaily: async () => flat(1) });
  assert.deepEqual(Object.keys(states), ['a']);
});

test('alerts name the site by its label, and by its address too where two sites on one host share it', async () => {
  const shop = { id: 's', label: 'Demo Shop', siteUrl: 'http://127.0.0.1:8081', credentials: 'QQ==' };
  const twin = { id: 't', label: 'Demo Shop', siteUrl: 'http://127.0.0.1:8082', credentials: 'Qg==' };
  const blog = { id: 'b', label: 'Blog', siteUrl: 'http://127.0.0.1:8083', credentials: 'Qw==' };
  const states = {};
  const down = new HttpError(503);
  const ping = async (site) => { if (!site.siteUrl.endsWith(':8083')) throw down; };
  const round = (n) => runRound({ sites: [shop, twin, blog], states, switches: { down: true, traffic: false }, now: T0 + n * 10 * MIN, ping });
  await round(0);
  const { alerts } = await round(2);
  assert.deepEqual(alerts.map((a) => a.text), [
    'Demo Shop (127.0.0.1:8081) is not answering (since 09:00).', 'Demo Shop (127.0.0.1:8082) is not answering (since 09:00).',
  ]);
});
