// Records for unit tests, complete with every field a screen may read.
//
//   const draft = makeVisit({ id: 'v_2', visitNumber: 2, sections: [section('subjective', 'S')] });

import type { Patient, Visit, VisitSection } from '../api/commands';
import { aVisit } from './records';

export const jonah: Patient = {
  id: 'p_jonah',
  name: 'Jonah Whitlock',
  dob: '1975-05-09',
  createdAt: '2026-07-01T09:00:00.000Z',
  carried: {},
  source: 'created',
};

export function makeVisit(patch: Partial<Visit> = {}): Visit {
  return aVisit({
    id: 'v_1',
    patientId: jonah.id,
    date: '2026-07-06',
    status: 'draft',
    createdAt: '2026-07-06T09:00:00.000Z',
    updatedAt: '2026-07-06T09:00:00.000Z',
    ...patch,
  });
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
