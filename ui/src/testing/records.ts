// Small records for screen tests.
//
//   const visit = aVisit({ patientId: 'p_1', status: 'draft' });

import type { NoteTemplate, Patient, Visit, Workspace, WorkspaceLoad } from '../api/commands';

export const sampleWorkspace: Workspace = {
  id: 'w_sample',
  name: 'Synthetic records',
  kind: 'sample',
  createdAt: '2026-07-01T09:00:00.000Z',
};

export const practiceWorkspace: Workspace = {
  id: 'w_practice',
  name: 'My practice',
  kind: 'practice',
  accountId: 'acct_1',
  email: 'dr.lane@example.org',
  createdAt: '2026-07-01T09:00:00.000Z',
};

export function aPatient(fields: Partial<Patient> & { id: string; name: string }): Patient {
  return {
    dob: null,
    createdAt: '2026-07-01T09:00:00.000Z',
    carried: {},
    source: 'created',
    ...fields,
  };
}

export function aVisit(fields: Partial<Visit> & { id: string; patientId: string }): Visit {
  return {
    date: '2026-07-01',
    visitNumber: 1,
    status: 'finalized',
    source: 'dictated',
    transcript: '',
    header: [],
    sections: [],
    signoff: [],
    measures: [],
    createdAt: '2026-07-01T09:00:00.000Z',
    updatedAt: '2026-07-01T09:00:00.000Z',
    ...fields,
  };
}

export const plainTemplate = {
  version: 1,
  createdAt: '1970-01-01T00:00:00.000Z',
  learnedFrom: [],
  headingStyle: { numbering: 'none', case: 'upper', colon: true, inline: false, markdown: false },
  sections: [],
  occasional: [],
  header: [],
  signoff: [],
  dateFormat: 'MM/DD/YYYY',
  measureStyle: {},
  phrasing: {},
  warnings: [],
} satisfies NoteTemplate;

export function aLoad(workspace: Workspace, fields: Partial<WorkspaceLoad> = {}): WorkspaceLoad {
  return {
    workspace,
    patients: [],
    visits: [],
    template: plainTemplate,
    learned: false,
    samples: [],
    synthetic: workspace.kind === 'sample',
    actor: workspace.kind === 'sample' ? 'Synthetic records workspace' : (workspace.email ?? ''),
    ...fields,
  };
}
