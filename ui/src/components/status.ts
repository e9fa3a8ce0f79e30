// The label of a visit's status wherever a status is shown.
//
//   statusLabels[visit.status]   // "Open", "Finalized" or "Imported"

import type { VisitStatus } from '../api/commands';

export const statusLabels: Record<VisitStatus, string> = {
  draft: 'Open',
  finalized: 'Finalized',
  imported: 'Imported',
};
