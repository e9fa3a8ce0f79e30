import { describe, expect, it } from 'vitest';
import { aPatient, aVisit } from '../../testing/records';
import { searchRecords, todayCountText } from './railModel';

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

describe('the search across patients and notes', () => {
  const patients = [
    aPatient({ id: 'p1', name: 'Ada Quintrell' }),
    aPatient({ id: 'p2', name: 'Jonah Whitlock' }),
  ];

  it('needs two characters after trimming', () => {
    expect(searchRecords(patients, [], 'a')).toBeNull();
    expect(searchRecords(patients, [], '  j  ')).toBeNull();
    expect(searchRecords(patients, [], 'jo')?.patients.map((p) => p.name)).toEqual([
      'Jonah Whitlock',
    ]);
  });

  it('finds names, section bodies and transcripts without regard to case', () => {
    const visits = [
      aVisit({
        id: 'v_note',
        patientId: 'p1',
        date: '2026-05-01',
        sections: [
          {
            key: 's',
            heading: 'Subjective',
            role: 'subjective',
            body: 'Knee pain when climbing STAIRS.',
            fromFormat: [],
            standardWording: [],
            typicalWords: 0,
          },
        ],
      }),
      // a dictation never turned into a note is still found through its transcript
      aVisit({
        id: 'v_dictation',
        patientId: 'p2',
        date: '2026-06-01',
        transcript: 'Stairs hurt.',
      }),
      aVisit({ id: 'v_other', patientId: 'p2', date: '2026-06-02', transcript: 'Neck is better.' }),
    ];
    const found = searchRecords(patients, visits, ' Stairs')!;
    expect(found.patients).toEqual([]);
    expect(found.visits.map((v) => v.id)).toEqual(['v_dictation', 'v_note']);
    expect(searchRecords(patients, visits, 'QUINT')!.patients.map((p) => p.id)).toEqual(['p1']);
  });

  it('lists the newest twelve visits, every matching patient', () => {
    const visits = Array.from({ length: 15 }, (_, i) =>
      aVisit({
        id: `v${i}`,
        patientId: 'p1',
        date: `2026-01-${String(i + 1).padStart(2, '0')}`,
        transcript: 'lumbar flexion',
      }),
    );
    const found = searchRecords(patients, visits, 'lumbar')!;
    expect(found.visits).toHaveLength(12);
    expect(found.visits[0]!.date).toBe('2026-01-15');
    expect(found.visits[11]!.date).toBe('2026-01-04');
  });
});
