import { describe, expect, it } from 'vitest';
import { aVisit } from '../../testing/records';
import { todayCountText } from './railModel';

const today = '2026-07-06';

describe('the Today count', () => {
  it.each([
    { case: 'nothing', visits: [], text: '' },
    {
      case: 'one dictated note today, finalized',
      visits: [aVisit({ id: 'v1', patientId: 'p', date: today })],
      text: '1 note',
    },
    {
      case: 'none today and two drafts',
      visits: [
        aVisit({ id: 'v1', patientId: 'p', date: '2026-07-01', status: 'draft' }),
        aVisit({ id: 'v2', patientId: 'q', date: '2026-06-01', status: 'draft' }),
      ],
      text: ' · 2 open',
    },
    {
      case: 'two today, one of them open, and an import dated today',
      visits: [
        aVisit({ id: 'v1', patientId: 'p', date: today }),
        aVisit({ id: 'v2', patientId: 'q', date: today, status: 'draft' }),
        aVisit({ id: 'v3', patientId: 'q', date: today, status: 'imported', source: 'imported' }),
      ],
      text: '2 notes · 1 open',
    },
  ])('$case: "$text"', ({ visits, text }) => {
    expect(todayCountText(visits, today)).toBe(text);
  });
});
