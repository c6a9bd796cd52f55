// The stand-in model's languages: which topic a question asks about and in which language, and the
// words of its answers in that language, numbers and days written as that language writes them.
// The quick questions are read from the dashboard's own catalogs, so a chip in any language is
// understood as the page words it.
import EN from '../../dashboard/src/i18n/messages/en.js';
import DE from '../../dashboard/src/i18n/messages/de.js';
import FR from '../../dashboard/src/i18n/messages/fr.js';
import ES from '../../dashboard/src/i18n/messages/es.js';
import JA from '../../dashboard/src/i18n/messages/ja.js';

const CATALOGS = { en: EN, de: DE, fr: FR, es: ES, ja: JA };
export const MODEL_LANGUAGES = Object.keys(CATALOGS);

// Catalog key of a chip's label and of the question it sends -> topic.
const QUICK = {
  overview: ['quick.overview', 'quick.overviewQ'],
  pages: ['quick.pages', 'quick.pagesQ'],
  browsers: ['quick.browsers', 'quick.browsersQ'],
  referrers: ['quick.referrers', 'quick.referrersQ'],
  chart: ['quick.chart', 'quick.chartQ'],
  bounce: ['quick.bounce', 'quick.bounceQ'],
};

// Spaces of any kind as one, no closing punctuation, lower case: "Woher kommt mein Traffic ?" reads alike.
const normal = (text) => String(text ?? '').normalize('NFC').replace(/[\s\u00a0\u202f]+/g, ' ')
  .replace(/[\s?？!！.。]+$/u, '').trim().toLowerCase();

const QUICK_TEXTS = new Map();
for (const [lang, catalog] of Object.entries(CATALOGS)) {
  for (const [topic, keys] of Object.entries(QUICK)) {
    for (const key of keys) if (typeof catalog[key] === 'string') QUICK_TEXTS.set(normal(catalog[key]), { topic, lang });
  }
}

// Words of a question typed freely, per topic, in the order they are tried (a chart of pages is a chart).
const TOPIC_WORDS = [
  ['chart', { en: ['chart', 'graph', 'plot'], de: ['diagramm', 'grafik'], fr: ['graphique', 'courbe'], es: ['gráfico', 'grafico', 'gráfica'], ja: ['グラフ', 'チャート'] }],
  ['pages', { en: ['page'], de: ['seite'], fr: ['page'], es: ['página', 'pagina'], ja: ['ページ'] }],
  ['browsers', { en: ['browser'], de: ['browser'], fr: ['navigateur'], es: ['navegador'], ja: ['ブラウザ'] }],
  ['referrers', { en: ['referr', 'coming from'], de: ['verweis', 'woher', 'quelle'], fr: ['référent', 'referent', 'd’où', "d'où", 'provenance'], es: ['referencia', 'de dónde', 'de donde'], ja: ['参照元', 'どこから'] }],
  ['bounce', { en: ['bounce'], de: ['absprung'], fr: ['rebond'], es: ['rebote'], ja: ['直帰'] }],
];

// "Always answer in German (Deutsch)." of the page's system message -> 'de'.
const ANSWER_IN = { German: 'de', French: 'fr', Spanish: 'es', Japanese: 'ja', English: 'en' };
function askedLanguage(systemText) {
  const m = /Always answer in ([A-Za-z]+)/.exec(String(systemText ?? ''));
  return m && Object.hasOwn(ANSWER_IN, m[1]) ? ANSWER_IN[m[1]] : null;
}

// -> { topic, lang }: a quick question in any language, else the first topic whose words the question
// holds; the language is the question's own where it tells, else the one the page asked for.
export function readQuestion(question, systemText) {
  const quick = QUICK_TEXTS.get(normal(question));
  if (quick) return quick;
  const q = normal(question);
  const asked = askedLanguage(systemText);
  for (const [topic, byLang] of TOPIC_WORDS) {
    const langs = Object.keys(byLang).filter((lang) => byLang[lang].some((w) => q.includes(w)));
    if (langs.length) return { topic, lang: langs.includes(asked) ? asked : langs[0] };
  }
  return { topic: 'overview', lang: asked || 'en' };
}

// Numbers in the language's own digits grouping and decimal mark; a site's string stays as it came.
const isNumeric = (v) => v !== null && v !== '' && Number.isFinite(Number(v)) && typeof v !== 'boolean';
const numberIn = (lang) => (n) => (isNumeric(n) ? Number(n).toLocaleString(lang === 'en' ? 'en-US' : lang, { maximumFractionDigits: 1 }) : String(n));
const percentIn = (lang) => (n) => (isNumeric(n)
  ? new Intl.NumberFormat(lang === 'en' ? 'en-US' : lang, { style: 'percent', maximumFractionDigits: 1 }).format(Number(n) / 100)
  : `${n}%`);
// Days as each language writes them, in forms a reader (and the page's number check) takes for days.
const DAY_FORMS = {
  en: { month: 'short', day: 'numeric', year: 'numeric' },
  de: { dateStyle: 'medium' },
  fr: { dateStyle: 'short' },
  es: { dateStyle: 'short' },
  ja: { year: 'numeric', month: 'long', day: 'numeric' },
};
const dayIn = (lang, form = DAY_FORMS[lang]) => (day) => {
  const text = String(day);
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text) || Number.isNaN(Date.parse(`${text}T00:00:00Z`))) return text;
  return new Intl.DateTimeFormat(lang === 'en' ? 'en-US' : lang, { ...form, timeZone: 'UTC' }).format(new Date(`${text}T00:00:00Z`));
};
// A chart's axis: day and month only ("Nov 20", "20. Nov.", "11月20日").
const SHORT_DAY = { day: 'numeric', month: 'short' };

const PHRASES = {
  en: {
    noData: 'I could not find any site data in this request, so I cannot answer about your figures.',
    noDaily: 'The site sent no daily figures for this period, so there is nothing to chart.',
    daily: (days, total) => `Here are your **daily pageviews** for this period (${days} days, ${total} in total):`,
    busiest: (day, views) => `Busiest day: **${day}** with **${views}** pageviews.`,
    pageviews: 'Pageviews',
    visitors: 'Visitors',
    noBrowsers: 'The site sent no browser figures for this period.',
    browsersChart: 'Your visitors by browser:',
    browsers: 'Your visitors use these browsers:',
    noPages: 'The site sent no page figures for this period.',
    topPages: 'Your top pages this period:',
    views: (n) => `${n} views`,
    noReferrers: 'The site sent no referrer figures for this period.',
    referrers: 'Your traffic comes from:',
    referrer: (sessions, pageviews) => `${sessions} sessions, ${pageviews} pageviews`,
    noBounce: 'The site sent no bounce rate for this period.',
    bounce: (rate, sessions) => `Your bounce rate is **${rate}** over **${sessions}** sessions. I only have the figure for the whole period, so I cannot show a *trend*.`,
    noOverview: 'The site sent no overview for this period.',
    overview: (pv, s, rate, time) => `**${pv}** pageviews from **${s}** sessions; bounce rate *${rate}*, average time \`${time}s\`.`,
    topPagesShort: 'Top pages:',
  },
  de: {
    noData: 'In dieser Anfrage finde ich keine Daten der Website, daher kann ich zu Ihren Zahlen nichts sagen.',
    noDaily: 'Die Website hat für diesen Zeitraum keine Tageswerte gesendet, es gibt also nichts darzustellen.',
    daily: (days, total) => `Hier sind Ihre **Seitenaufrufe pro Tag** in diesem Zeitraum (${days} Tage, insgesamt ${total}):`,
    busiest: (day, views) => `Stärkster Tag: **${day}** mit **${views}** Seitenaufrufen.`,
    pageviews: 'Seitenaufrufe',
    visitors: 'Besucher',
    noBrowsers: 'Die Website hat für diesen Zeitraum keine Browserzahlen gesendet.',
    browsersChart: 'Ihre Besucher nach Browser:',
    browsers: 'Ihre Besucher nutzen diese Browser:',
    noPages: 'Die Website hat für diesen Zeitraum keine Seitenzahlen gesendet.',
    topPages: 'Ihre meistbesuchten Seiten in diesem Zeitraum:',
    views: (n) => `${n} Aufrufe`,
    noReferrers: 'Die Website hat für diesen Zeitraum keine Verweise gesendet.',
    referrers: 'Ihr Traffic kommt von:',
    referrer: (sessions, pageviews) => `${sessions} Sitzungen, ${pageviews} Seitenaufrufe`,
    noBounce: 'Die Website hat für diesen Zeitraum keine Absprungrate gesendet.',
    bounce: (rate, sessions) => `Ihre Absprungrate liegt bei **${rate}** über **${sessions}** Sitzungen. Ich habe nur den Wert für den ganzen Zeitraum und kann daher keinen *Verlauf* zeigen.`,
    noOverview: 'Die Website hat für diesen Zeitraum keine Übersicht gesendet.',
    overview: (pv, s, rate, time) => `**${pv}** Seitenaufrufe aus **${s}** Sitzungen; Absprungrate *${rate}*, durchschnittliche Zeit \`${time}\u00a0s\`.`,
    topPagesShort: 'Meistbesuchte Seiten:',
  },
  fr: {
    noData: 'Je ne trouve aucune donnée du site dans cette demande\u00a0; je ne peux donc rien dire de vos chiffres.',
    noDaily: 'Le site n’a envoyé aucun chiffre par jour pour cette période\u00a0: il n’y a rien à tracer.',
    daily: (days, total) => `Voici vos **pages vues par jour** sur cette période (${days}\u00a0jours, ${total} au total)\u00a0:`,
    busiest: (day, views) => `Jour le plus chargé\u00a0: **${day}** avec **${views}**\u00a0pages vues.`,
    pageviews: 'Pages vues',
    visitors: 'Visiteurs',
    noBrowsers: 'Le site n’a envoyé aucun chiffre de navigateur pour cette période.',
    browsersChart: 'Vos visiteurs par navigateur\u00a0:',
    browsers: 'Vos visiteurs utilisent ces navigateurs\u00a0:',
    noPages: 'Le site n’a envoyé aucun chiffre de pages pour cette période.',
    topPages: 'Vos pages principales sur cette période\u00a0:',
    views: (n) => `${n}\u00a0vues`,
    noReferrers: 'Le site n’a envoyé aucun référent pour cette période.',
    referrers: 'Votre trafic vient de\u00a0:',
    referrer: (sessions, pageviews) => `${sessions}\u00a0sessions, ${pageviews}\u00a0pages vues`,
    noBounce: 'Le site n’a envoyé aucun taux de rebond pour cette période.',
    bounce: (rate, sessions) => `Votre taux de rebond est de **${rate}** sur **${sessions}**\u00a0sessions. Je n’ai que le chiffre de toute la période\u00a0; je ne peux donc pas montrer d’*évolution*.`,
    noOverview: 'Le site n’a envoyé aucun aperçu pour cette période.',
    overview: (pv, s, rate, time) => `**${pv}**\u00a0pages vues pour **${s}**\u00a0sessions\u00a0; taux de rebond *${rate}*, durée moyenne \`${time}\u00a0s\`.`,
    topPagesShort: 'Pages principales\u00a0:',
  },
  es: {
    noData: 'No encuentro datos del sitio en esta petición, así que no puedo responder sobre tus cifras.',
    noDaily: 'El sitio no ha enviado cifras diarias de este periodo, así que no hay nada que representar.',
    daily: (days, total) => `Estas son tus **páginas vistas diarias** de este periodo (${days} días, ${total} en total):`,
    busiest: (day, views) => `Día con más tráfico: **${day}**, con **${views}** páginas vistas.`,
    pageviews: 'Páginas vistas',
    visitors: 'Visitantes',
    noBrowsers: 'El sitio no ha enviado cifras de navegadores de este periodo.',
    browsersChart: 'Tus visitantes por navegador:',
    browsers: 'Tus visitantes usan estos navegadores:',
    noPages: 'El sitio no ha enviado cifras de páginas de este periodo.',
    topPages: 'Tus páginas principales de este periodo:',
    views: (n) => `${n} vistas`,
    noReferrers: 'El sitio no ha enviado referencias de este periodo.',
    referrers: 'Tu tráfico viene de:',
    referrer: (sessions, pageviews) => `${sessions} sesiones, ${pageviews} páginas vistas`,
    noBounce: 'El sitio no ha enviado la tasa de rebote de este periodo.',
    bounce: (rate, sessions) => `Tu tasa de rebote es del **${rate}** en **${sessions}** sesiones. Solo tengo la cifra del periodo completo, así que no puedo mostrar una *tendencia*.`,
    noOverview: 'El sitio no ha enviado un resumen de este periodo.',
    overview: (pv, s, rate, time) => `**${pv}** páginas vistas en **${s}** sesiones; tasa de rebote *${rate}*, tiempo medio \`${time}\u00a0s\`.`,
    topPagesShort: 'Páginas principales:',
  },
  ja: {
    noData: 'このリクエストにはサイトのデータが見当たらないため、数値についてお答えできません。',
    noDaily: 'この期間の日別の数値がサイトから届いていないため、グラフにできるものがありません。',
    daily: (days, total) => `この期間の**日別ページビュー**です（${days}日間、合計${total}）：`,
    busiest: (day, views) => `最も多かった日：**${day}**（**${views}**ページビュー）`,
    pageviews: 'ページビュー',
    visitors: '訪問者',
    noBrowsers: 'この期間のブラウザーの数値はサイトから届いていません。',
    browsersChart: 'ブラウザー別の訪問者：',
    browsers: '訪問者が使っているブラウザー：',
    noPages: 'この期間のページの数値はサイトから届いていません。',
    topPages: 'この期間の人気ページ：',
    views: (n) => `${n}ビュー`,
    noReferrers: 'この期間の参照元はサイトから届いていません。',
    referrers: 'トラフィックの参照元：',
    referrer: (sessions, pageviews) => `${sessions}セッション、${pageviews}ページビュー`,
    noBounce: 'この期間の直帰率はサイトから届いていません。',
    bounce: (rate, sessions) => `直帰率は**${sessions}**セッションで**${rate}**です。期間全体の数値しかないため、*傾向*はお見せできません。`,
    noOverview: 'この期間の概要はサイトから届いていません。',
    overview: (pv, s, rate, time) => `**${s}**セッションで**${pv}**ページビュー、直帰率は*${rate}*、平均滞在時間は\`${time}秒\`です。`,
    topPagesShort: '人気ページ：',
  },
};

// -> the answer's words and forms in `lang` (English for a language it does not speak).
export function wordsIn(lang) {
  const code = Object.hasOwn(PHRASES, lang) ? lang : 'en';
  return { ...PHRASES[code], num: numberIn(code), pct: percentIn(code), day: dayIn(code), shortDay: dayIn(code, SHORT_DAY) };
}
