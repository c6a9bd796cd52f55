// Pure parts of the export: choices, request URL, file name and the saved JSON text.
// [value, the label's message]
export const PERIOD_LABELS = [
  ['7d', 'period.7d'],
  ['30d', 'period.30d'],
  ['90d', 'period.90d'],
  ['thismonth', 'period.thismonth'],
  ['lastmonth', 'period.lastmonth'],
  ['custom', 'export.customRange'],
];

export const DATA_TYPES = [
  ['pageviews', 'export.pageviews'],
  ['sessions', 'export.sessions'],
  ['clicks', 'export.clicks'],
  ['referrers', 'export.referrers'],
];

const FORMATS = ['csv', 'json'];

export function initialExportPeriod(period) {
  return PERIOD_LABELS.some(([key]) => key === period) ? period : '30d';
}

// Only the offered choices reach the URL and the file name.
export function readExportChoice({ dataType, period, dateFrom, dateTo }) {
  return {
    dataType: DATA_TYPES.some(([v]) => v === dataType) ? dataType : 'pageviews',
    period: PERIOD_LABELS.some(([k]) => k === period) ? period : '30d',
    dateFrom: dateFrom || '',
    dateTo: dateTo || '',
  };
}

export function buildExportUrl(siteUrl, format, choice) {
  const pairs = [['format', format], ['period', choice.period], ['data_type', choice.dataType]];
  if (choice.period === 'custom') {
    if (choice.dateFrom) pairs.push(['date_from', choice.dateFrom]);
    if (choice.dateTo) pairs.push(['date_to', choice.dateTo]);
  }
  const query = pairs.map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(v)}`).join('&');
  return `${siteUrl}/wp-json/vlt/v1/export?${query}`;
}

export function exportFileName(format, choice) {
  if (!FORMATS.includes(format)) throw new Error(`unknown export format ${format}`);
  return `vlt-${choice.dataType}-${choice.period}.${format}`;
}

function isEmptyLike(v) {
  return v === undefined || v === null || v === '' || v === 0 || v === false;
}

// An envelope saves only its data; anything else is saved whole. Two-space indentation.
export function buildJsonExport(bodyText) {
  const parsed = JSON.parse(bodyText);
  const isEnvelope = parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)
    && parsed.ok && !isEmptyLike(parsed.data);
  return JSON.stringify(isEnvelope ? parsed.data : parsed, null, 2);
}
