import { afterEach, describe, expect, it } from 'vitest';
import { installClient } from '../../api/client';
import { fakeCommands } from '../../testing/commands';
import { aLoad, aPatient, aVisit, plainTemplate, sampleWorkspace } from '../../testing/records';
import { render } from '../../testing/render';
import { inWorkspace, workspaceValue } from '../../testing/workspace';
import { patientSummary, PatientView } from './PatientView';

afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

const m = { kind: 'pain', value: 4, unit: '/10', raw: 'pain 4/10', start: 0, end: 9 } as const;

describe('patientSummary', () => {
  it.each([
    [aPatient({ id: 'p', name: 'A', dob: '1975-05-09' }), 1, 'Born 05/09/1975 · 1 visit on record'],
    [aPatient({ id: 'p', name: 'A' }), 0, '0 visits on record'],
    [
      aPatient({ id: 'p', name: 'A', source: 'imported' }),
      3,
      '3 visits on record · brought in from past notes',
    ],
  ])('%#: %s', (patient, count, text) => {
    expect(patientSummary(patient, count, 'MM/DD/YYYY')).toBe(text);
  });
});

describe('PatientView', () => {
  it('lists the visits newest first with their columns, and continues the open note', async () => {
    const patient = aPatient({ id: 'p_j', name: 'Jonah Whitlock', dob: '1975-05-09' });
    const visits = [
      aVisit({ id: 'v_1', patientId: 'p_j', date: '2026-03-01', visitNumber: 1, measures: [m, m] }),
      aVisit({ id: 'v_3', patientId: 'p_j', date: '2026-05-01', visitNumber: 3, status: 'draft' }),
      aVisit({ id: 'v_2', patientId: 'p_j', date: '2026-05-01', visitNumber: 2, status: 'draft' }),
      aVisit({
        id: 'v_0',
        patientId: 'p_j',
        date: '2025-11-20',
        visitNumber: 1,
        status: 'imported',
        source: 'imported',
        file: 'archive/2025/whitlock-initial.pdf',
        measures: [m],
      }),
      aVisit({ id: 'v_other', patientId: 'p_x', date: '2026-06-01' }),
    ];
    const ctx = workspaceValue(
      aLoad(sampleWorkspace, {
        patients: [patient],
        visits,
        template: { ...plainTemplate, dateFormat: 'Mon D, YYYY' },
      }),
    );
    const view = await render(inWorkspace(ctx, <PatientView patientId="p_j" />));
    expect(view.container.querySelector('h1')?.textContent).toBe('Jonah Whitlock');
    expect(view.container.querySelector('header p')?.textContent).toBe(
      'Born May 9, 1975 · 4 visits on record',
    );
    const headers = [...view.container.querySelectorAll('th')].map((th) => th.textContent);
    expect(headers).toEqual(['Visit', 'Date', 'Status', 'Values']);
    const rows = [...view.container.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.textContent),
    );
    expect(rows).toEqual([
      ['Visit 3', 'May 1, 2026', 'Open', '0'],
      ['Visit 2', 'May 1, 2026', 'Open', '0'],
      ['Visit 1', 'Mar 1, 2026', 'Finalized', '2'],
      ['Visit 1', 'Nov 20, 2025', 'Imported · whitlock-initial.pdf', '1'],
    ]);
    expect(view.queryButton('Start visit 5')).toBeNull();
    await view.click(view.button('Continue open note'));
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'note', visitId: 'v_3' });
    const link = view.container.querySelector('tbody a')!;
    expect(link.getAttribute('href')).toBe('/notes/v_3');
    await view.unmount();
  });

  it('starts the next visit by number when nothing is open', async () => {
    const commands = fakeCommands({
      create_visit: () => aVisit({ id: 'v_new', patientId: 'p_a' }),
    });
    installClient(commands.client);
    const patient = aPatient({ id: 'p_a', name: 'Ada Quintrell' });
    const ctx = workspaceValue(
      aLoad(sampleWorkspace, {
        patients: [patient],
        visits: [aVisit({ id: 'v_1', patientId: 'p_a' })],
      }),
    );
    const view = await render(inWorkspace(ctx, <PatientView patientId="p_a" />));
    expect(view.container.querySelector('header p')?.textContent).toBe('1 visit on record');
    await view.click(view.button('Start visit 2'));
    expect(commands.callsOf('create_visit')).toEqual([
      { workspaceId: 'w_sample', patientId: 'p_a' },
    ]);
    expect(ctx.reload).toHaveBeenCalled();
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'note', visitId: 'v_new' });
    await view.unmount();
  });

  it('without visits says how to begin; an unknown patient shows nothing', async () => {
    const patient = aPatient({ id: 'p_a', name: 'Ada Quintrell' });
    const ctx = workspaceValue(aLoad(sampleWorkspace, { patients: [patient] }));
    const view = await render(inWorkspace(ctx, <PatientView patientId="p_a" />));
    expect(view.text()).toContain(
      'No visits yet. Start the first one, or bring in past notes with Import.',
    );
    expect(view.button('Start visit 1')).toBeTruthy();
    await view.rerender(inWorkspace(ctx, <PatientView patientId="p_gone" />));
    expect(view.container.innerHTML).toBe('');
    await view.unmount();
  });
});
