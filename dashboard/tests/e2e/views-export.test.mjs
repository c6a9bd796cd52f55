// Export against the stand-in site: request sent, file saved byte for byte, JSON unwrapped, failures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { useDashboard, openView } from './helpers/index.mjs';

const t = useDashboard({ seed: 13, context: { acceptDownloads: true } });
const EXPORT = '/wp-json/vlt/v1/export';

async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: file.suggestedFilename(), bytes: await readFile(await file.path()) };
}

test('CSV is saved byte for byte under vlt-<type>-<period>.csv with the site credentials', async () => {
  const body = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('page,views\r\n/caf\u00e9,"1,5"\r\n'), Buffer.from([0xff, 0x00])]);
  t.site.setRoute(EXPORT, (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/csv; charset=utf-8' });
    res.end(body);
  });
  const view = await openView(t, 'export', { storage: { vlt_period: 'thismonth' } });
  await view.locator('#vlt-export-csv').waitFor();
  assert.equal(await view.locator('#vlt-exp-period').inputValue(), 'thismonth');
  assert.equal(await view.locator('#vlt-exp-custom-dates').isHidden(), true);

  const saved = await download(t.page, '#vlt-export-csv');
  assert.equal(saved.name, 'vlt-pageviews-thismonth.csv');
  assert.ok(saved.bytes.equals(body), 'saved bytes equal the answer');
  const sent = t.site.requestsTo(EXPORT).at(-1);
  assert.deepEqual(sent.params, [['format', 'csv'], ['period', 'thismonth'], ['data_type', 'pageviews']]);
  assert.equal(sent.headers.authorization, `Basic ${t.site.credentials}`);
  await view.getByText('Download started.').waitFor();
});

test('JSON envelope saves only its data, two-space indented; buttons are disabled while preparing', async () => {
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  t.site.setRoute(EXPORT, async () => {
    await gate;
    return [{ session_id: 's1', pages: 3 }];
  });
  const view = await openView(t, 'export', { storage: { vlt_period: 'yesterday' } });
  await view.locator('#vlt-export-json').waitFor();
  assert.equal(await view.locator('#vlt-exp-period').inputValue(), '30d');
  await view.locator('#vlt-exp-type').selectOption('sessions');
  await view.locator('#vlt-exp-period').selectOption('90d');

  const saving = Promise.all([t.page.waitForEvent('download'), t.page.click('#vlt-export-json')]);
  await t.site.waitForRequest(EXPORT, { includePast: true });
  await view.getByText('Preparing download…').waitFor();
  assert.deepEqual([await view.locator('#vlt-export-csv').isDisabled(), await view.locator('#vlt-export-json').isDisabled()], [true, true]);
  release();
  const [file] = await saving;
  assert.equal(file.suggestedFilename(), 'vlt-sessions-90d.json');
  assert.equal(await readFile(await file.path(), 'utf8'), '[\n  {\n    "session_id": "s1",\n    "pages": 3\n  }\n]');
  assert.deepEqual(t.site.requestsTo(EXPORT).at(-1).params, [['format', 'json'], ['period', '90d'], ['data_type', 'sessions']]);
  await view.getByText('Download started.').waitFor();
  assert.equal(await view.locator('#vlt-export-json').isDisabled(), false);
});

test('custom range: date inputs shown, only filled dates sent; a bare JSON answer is saved whole', async () => {
  t.site.setRoute(EXPORT, (req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end('{"rows":[1]}');
  });
  const view = await openView(t, 'export');
  await view.locator('#vlt-exp-period').selectOption('custom');
  await view.locator('#vlt-exp-custom-dates').waitFor();
  await view.locator('#vlt-exp-date-to').fill('2026-11-30');
  const saved = await download(t.page, '#vlt-export-json');
  assert.equal(saved.name, 'vlt-pageviews-custom.json');
  assert.equal(saved.bytes.toString(), '{\n  "rows": [\n    1\n  ]\n}');
  assert.deepEqual(t.site.requestsTo(EXPORT).at(-1).params,
    [['format', 'json'], ['period', 'custom'], ['data_type', 'pageviews'], ['date_to', '2026-11-30']]);
  await view.locator('#vlt-exp-period').selectOption('7d');
  await view.locator('#vlt-exp-custom-dates').waitFor({ state: 'hidden' });
});

test('failures: server error and unreadable JSON report and save nothing; refused credentials show the welcome screen', async () => {
  let downloads = 0;
  const view = await openView(t, 'export');
  t.page.on('download', () => { downloads += 1; });
  await view.locator('#vlt-export-csv').waitFor();

  t.site.setFault(EXPORT, { status: 500 });
  await t.page.click('#vlt-export-csv');
  await view.getByText('Export failed. Please try again.').waitFor();
  assert.equal(await view.locator('#vlt-export-csv').isDisabled(), false);

  t.site.clearFault(EXPORT);
  t.site.setFault(EXPORT, { notJson: true });
  await view.locator('#vlt-export-status').evaluate((el) => { el.textContent = ''; });
  await t.page.click('#vlt-export-json');
  await view.getByText('Export failed. Please try again.').waitFor();
  assert.equal(downloads, 0);

  t.site.clearFault(EXPORT);
  t.site.setFault(EXPORT, { status: 401 });
  await t.page.click('#vlt-export-csv');
  await t.page.locator('#vlt-login').waitFor();
});
