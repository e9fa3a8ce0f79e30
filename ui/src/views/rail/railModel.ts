// What the patients rail shows, computed from the workspace's lists on every display.
//
//   todayCountText(visits, '2026-07-06')      // "1 note · 2 open"
//
// The search across patients and notes is the core's (search_workspace, see useRailSearch.ts).

import type { ListedVisit } from '../../api/commands';

/** The small text after "Today": today's dictated notes, then the open drafts. */
export function todayCountText(visits: readonly ListedVisit[], today: string): string {
  const notes = visits.filter((v) => v.date === today && v.source === 'dictated').length;
  const open = visits.filter((v) => v.status === 'draft').length;
  let text = '';
  if (notes > 0) text = notes === 1 ? '1 note' : `${notes} notes`;
  if (open > 0) text += ` · ${open} open`;
  return text;
}
