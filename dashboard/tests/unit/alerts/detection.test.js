import { test } from 'node:test';
import assert from 'node:assert/strict';
import { each } from '../helpers/each.js';
import {
  stepLiveness, isOfflineRound, findTrafficChange, stepTraffic, needsTrafficRead,
  DOWN_AFTER_MS, CHECK_EVERY_MS, STREAK_GAP_MS,
} from '../../../src/alerts/detection.js';
import { shiftDay, localDay as toDayKey } from '../../../src/lib/days.js';

const MIN = 60 * 1000;
// Local 14:05 on a fixed day, so the "since" text does not depend on the machine's time zone.
const T0 = new Date(2026, 11, 2, 14, 5).getTime();
const name = 'Demo Shop';

// Runs checks in order from an empty state; answers the alerts' texts (null where none came).
function run(checks) {
  let state;
  return checks.map(([minutes, answered]) => {
    const { next, alert } = stepLiveness(state, { answered, at: T0 + minutes * MIN, name });
    state = next;
    return alert ? alert.text : null;
  });
}

test('a site is down after two failed checks at least five minutes apart, and back when it answers', () => {
  const down = `${name} is not answering (since 14:05).`;
  const up = `${name} answers again.`;
  each([
    { name: 'one failure says nothing', checks: [[0, false]], want: [null] },
    { name: 'second failure ten minutes on', checks: [[0, false], [10, false]], want: [null, down] },
    { name: 'exactly five minutes apart', checks: [[0, false], [5, false]], want: [null, down] },
    { name: 'under five minutes apart waits for the next', checks: [[0, false], [4, false], [14, false]], want: [null, null, down] },
    { name: 'down is said once while it lasts', checks: [[0, false], [10, false], [20, false], [30, false]], want: [null, down, null, null] },
    { name: 'back after the alert', checks: [[0, false], [10, false], [20, true]], want: [null, down, up] },
    { name: 'back is said once', checks: [[0, false], [10, false], [20, true], [30, true]], want: [null, down, up, null] },
    { name: 'an answer between failures breaks the streak', checks: [[0, false], [10, true], [20, false]], want: [null, null, null] },
    { name: 'answering without an alert before says nothing', checks: [[0, false], [1, true]], want: [null, null] },
    { name: 'a second outage is a new alert', checks: [[0, false], [10, false], [20, true], [30, false], [40, false]],
      want: [null, down, up, null, `${name} is not answering (since 14:35).`] },
  ], (c) => assert.deepEqual(run(c.checks), c.want));
});

test('where a site must have been seen answering, one that never has is not called down', () => {
  let state;
  const texts = [[0, false], [10, false], [20, true], [30, false], [40, false]].map(([m, answered]) => {
    const { next, alert } = stepLiveness(state, { answered, at: T0 + m * MIN, name, needSeen: true });
    state = next;
    return alert ? alert.kind : null;
  });
  assert.deepEqual(texts, [null, null, null, null, 'down']);
});

test('failures a long gap apart (the program was closed) start a new streak', () => {
  const gap = STREAK_GAP_MS / MIN + 1;
  assert.deepEqual(run([[0, false], [gap, false]]), [null, null]);
  assert.deepEqual(run([[0, false], [gap, false], [gap + 10, false]]).at(-1), `${name} is not answering (since ${toClock(T0 + gap * MIN)}).`);
  assert.ok(DOWN_AFTER_MS < CHECK_EVERY_MS, 'a second regular check is always far enough apart');
});

function toClock(t) {
  const d = new Date(t);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

test('a round where every site fails at the network means this computer is offline', () => {
  each([
    { outcomes: ['unreachable', 'unreachable'], online: true, want: true },
    { outcomes: ['unreachable'], online: true, want: true },
    { outcomes: ['unreachable', 'down'], online: true, want: false },
    { outcomes: ['unreachable', 'up'], online: true, want: false },
    { outcomes: ['down', 'down'], online: true, want: false },
    { outcomes: ['up'], online: false, want: true },
    { outcomes: [], online: true, want: false },
  ], (c) => assert.equal(isOfflineRound(c.outcomes, c.online), c.want));
});

// A daily series ending on 2026-12-01 (a Tuesday): 35 days of `base`, with some days set.
function series(base, set = {}) {
  const out = [];
  for (let i = 34; i >= 0; i--) {
    const day = shiftDay('2026-12-01', -i);
    out.push({ day, views: day in set ? set[day] : base });
  }
  return out;
}
const Y = '2026-12-01';
const weeksBefore = (values) => Object.fromEntries(values.map((v, i) => [shiftDay(Y, -7 * (i + 1)), v]));

test('yesterday against the median of the same weekday in the four weeks before', () => {
  each([
    { name: 'three times a usual Tuesday', daily: series(400, { [Y]: 1240, ...weeksBefore([400, 420, 380, 400]) }),
      want: 'Traffic on Demo Shop yesterday: 1,240 pageviews, 3.1× a usual Tuesday.' },
    { name: 'a drop to under half', daily: series(400, { [Y]: 160 }), want: 'Traffic on Demo Shop yesterday: 160 pageviews, 0.4× a usual Tuesday.' },
    { name: 'exactly twice and 50 more', daily: series(100, { [Y]: 200 }), want: 'Traffic on Demo Shop yesterday: 200 pageviews, 2.0× a usual Tuesday.' },
    { name: 'twice but fewer than 50 more', daily: series(40, { [Y]: 80 }), want: null },
    { name: 'half but fewer than 50 fewer', daily: series(90, { [Y]: 45 }), want: null },
    { name: 'just under twice', daily: series(100, { [Y]: 199 }), want: null },
    { name: 'other weekdays do not count', daily: series(10, { [Y]: 300, ...weeksBefore([300, 300, 300, 300]) }), want: null },
    { name: 'median of four is the mean of the middle two', daily: series(0, { [Y]: 500, ...weeksBefore([100, 200, 300, 10000]) }),
      want: 'Traffic on Demo Shop yesterday: 500 pageviews, 2.0× a usual Tuesday.' },
    { name: 'a usual day without traffic gives no verdict', daily: series(0, { [Y]: 500 }), want: null },
    { name: 'a missing week gives no verdict', daily: series(400, { [Y]: 1240 }).filter((r) => r.day !== shiftDay(Y, -21)), want: null },
    { name: 'no yesterday gives no verdict', daily: series(400).filter((r) => r.day !== Y), want: null },
    { name: 'not a list', daily: { day: Y }, want: null },
    { name: 'rows with junk are skipped', daily: [...series(400, { [Y]: 1240 }), null, { day: 5 }, { day: Y, views: 'x' }],
      want: 'Traffic on Demo Shop yesterday: 1,240 pageviews, 3.1× a usual Tuesday.' },
  ], (c) => {
    const found = findTrafficChange(c.daily, Y, name);
    assert.equal(found ? found.text : null, c.want);
  });
});

test('the series is read once a day, and a day is alerted about once', () => {
  const daily = series(400, { [Y]: 1240 });
  const first = stepTraffic(undefined, { today: '2026-12-02', daily, name });
  assert.equal(first.alert.key, 'traffic:2026-12-01');
  assert.equal(needsTrafficRead(first.next, '2026-12-02'), false);
  assert.equal(needsTrafficRead(first.next, '2026-12-03'), true);
  // The same day read again (after the stored read day was lost) gives nothing new.
  assert.equal(stepTraffic({ alerted: first.next.alerted }, { today: '2026-12-02', daily, name }).alert, null);
  // A quiet day keeps no alert day of its own.
  const quiet = stepTraffic(first.next, { today: '2026-12-03', daily: series(400, { '2026-12-02': 400 }), name });
  assert.equal(quiet.alert, null);
  assert.deepEqual(quiet.next, { read: '2026-12-03', alerted: '2026-12-01' });
});

test('day keys are local calendar days and shift across months and clock changes', () => {
  assert.equal(toDayKey(new Date(2026, 2, 29, 0, 30).getTime()), '2026-03-29');
  each([
    ['2026-12-01', -1, '2026-11-30'], ['2026-03-01', -1, '2026-02-28'], ['2026-03-29', 1, '2026-03-30'],
    ['2026-12-01', -34, '2026-10-28'],
  ], ([from, n, want]) => assert.equal(shiftDay(from, n), want));
});
