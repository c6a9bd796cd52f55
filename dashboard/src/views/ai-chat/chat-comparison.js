// The comparison chosen in the top bar rides along with the chat's overview figures, named, so an
// answer about "last year" or "before" has the figures and says which they are. It is read as the
// Overview reads it (and mostly already held from there); without it the question still goes.
import { activeSite } from '../../store/state.js';
import { readCompareChoice } from '../../store/compare-setting.js';
import { readAnswer } from '../../api/cached-reads.js';
import { buildCompareRange, buildChatComparison } from '../overview/compare-model.js';
import { previousParams } from '../overview/previous-period.js';

// context: the site context built from the tool answers; site: the record of the site the question is about.
export async function withComparison(context, site, choice = readCompareChoice()) {
  const overview = context && context.overview;
  const range = overview && typeof overview === 'object' ? buildCompareRange(overview.daily, choice) : null;
  // Reads go to the active site: a question about a site no longer active goes without.
  const active = activeSite();
  if (!range || !site || !active || active.siteUrl !== site.siteUrl) return context;
  let comparison = null;
  try {
    const { data } = await readAnswer(site, 'overview', previousParams(range), { ownDates: true });
    comparison = buildChatComparison(choice, range, data);
  } catch {
    return context;
  }
  return comparison ? { ...context, overview: { ...overview, comparison } } : context;
}
