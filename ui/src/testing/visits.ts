// Records for unit tests, complete with every field a screen may read.
//
//   const draft = makeVisit({ id: 'v_2', visitNumber: 2, sections: [section('subjective', 'S')] });

import type { Patient, Visit, VisitSection } from '../api/commands';

export const jonah: Patient = {
  id: 'p_jonah',
  name: 'Jonah Whitlock',
  dob: '1975-05-09',
  createdAt: '2026-07-01T09:00:00.000Z',
  carried: {},
  source: 'created',
};

export function makeVisit(patch: Partial<Visit> = {}): Visit {
  return {
    id: 'v_1',
    patientId: jonah.id,
    date: '2026-07-06',
    visitNumber: 1,
    status: 'draft',
    source: 'dictated',
    transcript: '',
    header: [],
    sections: [],
    signoff: [],
    measures: [],
    createdAt: '2026-07-06T09:00:00.000Z',
    updatedAt: '2026-07-06T09:00:00.000Z',
    ...patch,
  };
}

export function section(
  key: string,
  body: string,
  patch: Partial<VisitSection> = {},
): VisitSection {
  return {
    key,
    heading: key.toUpperCase(),
    role: 'other',
    body,
    fromFormat: [],
    standardWording: [],
    typicalWords: 0,
    ...patch,
  };
}
