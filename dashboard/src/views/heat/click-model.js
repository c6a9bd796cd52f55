// Pure markup of the click statistics: the Clicks table rows and chart labels, the Heatmap element table.
import { esc, truncate } from '../../ui/format.js';
import { fmt, fmtNumber } from '../../i18n/formats.js';
import { cutText, tagBadge } from './heat-paint.js';
import { t, tHtml } from '../../i18n/i18n.js';

export function clickRowsHtml(clicks) {
  return (clicks || []).map((row) => '<tr>'
    + `<td>${esc(row?.href_protocol)}</td>`
    + `<td class="vlt-td-text">${row?.href_value ? esc(row.href_value) : '—'}</td>`
    + `<td>${esc(row?.element_tag)}</td>`
    + `<td>${esc(row?.element_text)}</td>`
    + `<td>${fmt(row?.count)}</td></tr>`).join('');
}

export function clickChartData(clicks) {
  const top = (clicks || []).slice(0, 10);
  return {
    labels: top.map((row) => truncate(row?.href_value || row?.element_text || row?.href_protocol, 30)),
    values: top.map((row) => row?.count),
  };
}

function elementLabel(row) {
  const text = String(row?.element_text ?? '').trim();
  return cutText(String(text || row?.href_value || '—'), 42);
}

export function clickTable(clicks) {
  const list = Array.isArray(clicks) ? clicks : [];
  if (!list.length) {
    return `<p class="vlt-empty" style="margin:0;font-size:13px">${tHtml('heat.noElements')}</p>`;
  }
  const maxCount = Number(list[0]?.count) || 1;
  const rows = list.slice(0, 25).map((row) => {
    const count = Number(row?.count) || 0;
    const width = Math.round(count / maxCount * 100);
    return '<tr>'
      + `<td class="vlt-hm-label">${esc(elementLabel(row))}${tagBadge(row?.element_tag)}</td>`
      + `<td class="vlt-hm-bar-cell"><div class="vlt-hm-bar-bg"><div class="vlt-hm-bar-fill" style="width:${width}%"></div></div></td>`
      + `<td class="vlt-hm-count">${fmt(count)}</td></tr>`;
  });
  return `<table class="vlt-hm-table"><thead><tr><th>${tHtml('heat.element')}</th><th></th><th>${tHtml('clicks.clicks')}</th></tr></thead>`
    + `<tbody>${rows.join('')}</tbody></table>`;
}

// The heat map in words, for screen readers: the page, its interactions and its busiest elements
// with their click counts. Plain text; whoever puts it into markup escapes it.
export function buildHeatmapSummary(path, total, clicks, top = 5) {
  const count = (n) => fmtNumber(Number(n) || 0);
  const list = (Array.isArray(clicks) ? clicks : [])
    .filter((row) => row && Number(row.count) > 0)
    .sort((a, b) => Number(b.count) - Number(a.count))
    .slice(0, top)
    .map((row) => t('heat.summaryElement', { element: elementLabel(row), clicks: t('heat.clicks', { n: Number(row.count), count: count(row.count) }) }));
  const head = t('heat.summary', { page: path, interactions: t('heat.interactions', { n: Number(total), count: count(total) }) });
  return list.length ? t('heat.summaryBusiest', { head, list: list.join(t('heat.listSeparator')) }) : t('heat.summaryNone', { head });
}
