// What the patients rail shows, computed from the workspace's lists on every display.
//
//   todayCountText(visits, '2026-07-06')      // "1 note · 2 open"
//   searchRecords(patients, visits, 'knee')   // { patients, visits } or null below 2 characters

import type { Patient, Visit } from '../../api/commands';

export const VISIT_RESULTS = 12;

/** The small text after "Today": today's dictated notes, then the open drafts. */
export function todayCountText(visits: readonly Visit[], today: string): string {
  const notes = visits.filter((v) => v.date === today && v.source === 'dictated').length;
  const open = visits.filter((v) => v.status === 'draft').length;
  let text = '';
  if (notes > 0) text = notes === 1 ? '1 note' : `${notes} notes`;
  if (open > 0) text += ` · ${open} open`;
  return text;
}

export interface SearchResults {
  patients: Patient[];
  visits: Visit[];
}

/** Plain substring search over names, section bodies and transcripts; null below 2 characters. */
export function searchRecords(
  patients: readonly Patient[],
  visits: readonly Visit[],
  text: string,
): SearchResults | null {
  const query = text.trim().toLowerCase();
  if ([...query].length < 2) return null;
  const foundPatients = patients.filter((p) => p.name.toLowerCase().includes(query));
  const foundVisits = visits
    .filter(
      (v) =>
        v.sections.some((s) => s.body.toLowerCase().includes(query)) ||
        v.transcript.toLowerCase().includes(query),
    )
    .sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0))
    .slice(0, VISIT_RESULTS);
  return { patients: foundPatients, visits: foundVisits };
}
