import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reportFileName, buildReportTables, buildReport, describePeriod, REPORT_NAME_LIMIT } from '../../../src/report/report-model.js';
import { buildReportMarkup } from '../../../src/report/report-markup.js';
import { each } from '../helpers/each.js';

test('file names without a label: the host and the period key, safe for any folder', () => {
  each([
    { url: 'https://shop.example.com', period: '30d', want: 'vlt-report-shop.example.com-30d.pdf' },
    { url: 'http://127.0.0.1:8080/blog', period: '7d', want: 'vlt-report-127.0.0.1-7d.pdf' },
    { url: 'https://Shop.Example', period: '../../x', want: 'vlt-report-shop.example-30d.pdf' },
    { url: 'not a url', period: 'custom', want: 'vlt-report-site-custom.pdf' },
  ], (c) => assert.equal(reportFileName({ siteUrl: c.url }, c.period), c.want));
});

test('file names: the site\'s label when it gives a name, made safe; the host otherwise', () => {
  const site = (label) => ({ label, siteUrl: 'https://shop.example.com/' });
  each([
    { name: 'a label', label: 'Demo Shop', want: 'vlt-report-Demo-Shop-30d.pdf' },
    { name: 'accents dropped', label: 'Café Müller', want: 'vlt-report-Cafe-Muller-30d.pdf' },
    { name: 'a version kept, a dash run one hyphen', label: 'Shop 2.0 — Beta', want: 'vlt-report-Shop-2.0-Beta-30d.pdf' },
    { name: 'a path is no path', label: '../../etc/passwd', want: 'vlt-report-etc-passwd-30d.pdf' },
    { name: 'a Windows path', label: 'C:\\Users\\x', want: 'vlt-report-C-Users-x-30d.pdf' },
    { name: 'no ".." inside', label: 'a..b', want: 'vlt-report-a-b-30d.pdf' },
    { name: 'no hidden file', label: '.hidden', want: 'vlt-report-hidden-30d.pdf' },
    { name: 'markup and controls', label: '<b>Shop</b>\n\t', want: 'vlt-report-b-Shop-b-30d.pdf' },
    { name: 'no letter we may write: the host', label: 'Блог 日本', want: 'vlt-report-shop.example.com-30d.pdf' },
    { name: 'only punctuation: the host', label: ' - . ', want: 'vlt-report-shop.example.com-30d.pdf' },
    { name: 'no label: the host', label: '', want: 'vlt-report-shop.example.com-30d.pdf' },
    { name: 'absent label: the host', label: undefined, want: 'vlt-report-shop.example.com-30d.pdf' },
  ], (c) => assert.equal(reportFileName(site(c.label), '30d'), c.want, c.name));
  const long = reportFileName(site(`${'Northwind Outdoor Supply '.repeat(8)}Berlin`), 'thismonth');
  assert.ok(long.length <= REPORT_NAME_LIMIT, long);
  assert.match(long, /^vlt-report-Northwind-Outdoor-Supply-.*[A-Za-z0-9]-[0-9a-f]{8}-thismonth\.pdf$/, long);
  assert.notEqual(long, reportFileName(site(`${'Northwind Outdoor Supply '.repeat(8)}Munich`), 'thismonth'), 'long labels cut alike stay apart');
});

// What the shell takes: the prefix, letters, digits, dots and hyphens, ".pdf", at most 120, no "..".
const SHELL_NAME = /^vlt-report-[A-Za-z0-9.-]+\.pdf$/;

test('file names: every legal host name fits the shell\'s limit, long ones cut apart from each other', () => {
  const label = (c, n) => c.repeat(n);
  const longest = [label('a', 63), label('b', 63), label('c', 63), label('d', 61)].join('.'); // 253 characters
  const hosts = [
    { name: '102 characters', host: `${label('h', 63)}.${label('i', 34)}.test` },
    { name: '103 characters', host: `${label('h', 63)}.${label('i', 35)}.test` },
    { name: '253 characters', host: longest },
    { name: 'a cut that ends on a dot', host: `${label('x', 85)}.${label('y', 40)}.example` },
    { name: 'hyphens', host: `${label('a-', 60)}z.example` },
  ];
  const periods = ['7d', '30d', '90d', 'thismonth', 'lastmonth', 'custom'];
  each(hosts.flatMap((h) => periods.map((period) => ({ ...h, period }))), (c) => {
    const name = reportFileName({ siteUrl: `https://${c.host}/` }, c.period);
    const why = `${c.name}, ${c.period}: ${name}`;
    assert.ok(name.length <= REPORT_NAME_LIMIT, why);
    assert.match(name, SHELL_NAME, why);
    assert.ok(!name.includes('..') && !/[.-]-/.test(name.slice(11)), why);
    assert.ok(name.endsWith(`-${c.period}.pdf`), why);
  });
  const near = `${label('q', 90)}.one.example`;
  const other = `${label('q', 90)}.two.example`;
  assert.notEqual(reportFileName({ siteUrl: `https://${near}` }, '30d'), reportFileName({ siteUrl: `https://${other}` }, '30d'), 'long hosts cut alike stay apart');
  assert.equal(reportFileName({ siteUrl: 'https://shop.example.com' }, 'lastmonth'), 'vlt-report-shop.example.com-lastmonth.pdf', 'a short host stays whole');
});

test('tables: ten of each list, five of each audience breakdown, failures told apart from empty', () => {
  const many = (n, row) => Array.from({ length: n }, (_, i) => row(i));
  const tables = buildReportTables({
    pages: { pages: many(12, (i) => ({ page: `/p${i}`, views: 100 - i })) },
    referrers: { referrers: [{ domain: '', pageviews: 1500 }] },
    campaigns: null,
    audience: { by_viewport: [], by_browser: many(7, (i) => ({ label: `b${i}`, count: 9 })), by_country: [{ label: 'DE', count: 4 }] },
  });
  assert.deepEqual(tables.map((t) => [t.title, t.rows && t.rows.length]), [
    ['Top Pages', 10], ['Top Referrers', 1], ['Top Campaigns', null], ['Devices', 0], ['Browsers', 5], ['Countries', 1],
  ]);
  assert.deepEqual(tables[1].rows, [['(direct)', '1.5K']]);
  assert.equal(buildReportTables({ audience: { by_timezone: [] } })[5].title, 'Time Zones', 'no countries: time zones');
});

test('devices the plugin names are in the report\'s language; another name stays as sent', async () => {
  const { setLanguage } = await import('../../../src/i18n/i18n.js');
  const { default: DE } = await import('../../../src/i18n/messages/de.js');
  setLanguage('de', DE);
  try {
    const audience = { by_viewport: [{ label: 'Mobile', count: 5 }, { label: 'Desktop', count: 4 }, { label: 'TV', count: 1 }] };
    assert.deepEqual(buildReportTables({ audience })[3].rows.map(([name]) => name), ['Smartphone', 'Computer', 'TV']);
  } finally {
    setLanguage('en');
  }
});

test('markup: every outside text escaped, each section there', () => {
  const report = buildReport({
    site: { label: 'A <b>', siteUrl: 'https://a.example/"x' }, period: '7d', range: { from: '2026-11-25', to: '2026-12-01' },
    madeAt: new Date(2026, 11, 1, 9, 5), chart: {},
    figures: [{ label: 'Pageviews', value: '1.0K', delta: { text: '▲ 1.0 %', tone: 'good' } }],
    answers: { pages: { pages: [{ page: '<img src=x>', views: 3 }] }, referrers: { referrers: [] } },
    notes: [{ id: 'n', siteId: '*', date: '2026-11-30', text: '<script>x</script>' }],
  });
  // Dates as a person reads them, never as the plugin writes them.
  assert.equal(report.period, 'Last 7 days (Nov 25, 2026 to Dec 1, 2026)');
  assert.equal(report.madeAt, 'Dec 1, 2026, 9:05 AM');
  const html = buildReportMarkup(report, 'data:image/png;base64,AA"');
  for (const raw of ['<b>', '<img src=x>', '<script>', '"x', 'AA"']) assert.equal(html.includes(raw), false, raw);
  for (const part of ['A &lt;b&gt;', '&lt;img src=x&gt;', '&lt;script&gt;x&lt;/script&gt;', 'Could not load.', 'No data.']) assert.ok(html.includes(part), part);
  assert.equal(describePeriod('bogus', null), 'Last 30 days');
});

test('markup: the changes name what they are measured against; without a comparison there are none', () => {
  const figures = [
    { label: 'Pageviews', value: '1.0K', delta: { text: '▲ 1.0 %', tone: 'good' } },
    { label: 'Sessions', value: '500', delta: { text: 'no data for last year', tone: 'empty' } },
  ];
  const base = { site: { label: 'A', siteUrl: 'https://a.example' }, period: '7d', range: null, madeAt: new Date(2026, 11, 1), chart: {}, answers: {}, notes: [] };
  const year = { note: 'vs same period last year', chartAlt: 'Daily pageviews with the same period last year and the notes', period: 'Same period last year (2025-11-26 to 2025-12-02)' };
  const read = (comparison) => {
    const html = buildReportMarkup(buildReport({ ...base, figures, comparison }), 'data:image/png;base64,AA');
    return {
      deltas: [...html.matchAll(/<div class="vlt-report-delta"[^>]*>(.*?)<\/div>/g)].map((m) => m[1].replace(/<[^>]+>/g, '')),
      meta: [...html.matchAll(/<dt>([^<]*)<\/dt><dd>([^<]*)<\/dd>/g)].map((m) => [m[1], m[2]]).slice(2),
      alt: /alt="([^"]*)"/.exec(html)[1],
    };
  };
  assert.deepEqual(read(year), {
    deltas: ['▲ 1.0 % vs same period last year', 'no data for last year'],
    meta: [['Compared with', 'Same period last year (2025-11-26 to 2025-12-02)']],
    alt: 'Daily pageviews with the same period last year and the notes',
  });
  assert.deepEqual(read(null), { deltas: [], meta: [], alt: 'Daily pageviews and the notes' });
});
