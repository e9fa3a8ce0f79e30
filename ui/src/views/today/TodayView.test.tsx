import { afterEach, describe, expect, it, vi } from 'vitest';
import { installClient } from '../../api/client';
import { todayDate } from '../../components/dates';
import { fakeCommands } from '../../testing/commands';
import { aLoad, aPatient, aVisit, practiceWorkspace, sampleWorkspace } from '../../testing/records';
import { render } from '../../testing/render';
import { inWorkspace, workspaceValue } from '../../testing/workspace';
import { todayAndOpen, todayHeading, TodayView } from './TodayView';

const jonah = aPatient({ id: 'p_j', name: 'Jonah Whitlock' });
const ada = aPatient({ id: 'p_a', name: 'Ada Quintrell' });

afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

describe('todayHeading', () => {
  it('is the local date with the long weekday and month, and a full stop', () => {
    expect(todayHeading(new Date(2026, 6, 6, 23, 30), 'en-US')).toBe('Monday, July 6.');
  });
});

describe('todayAndOpen', () => {
  it("keeps today's visits and every draft, most recently updated first", () => {
    const today = '2026-07-06';
    const listed = todayAndOpen(
      [
        aVisit({ id: 'old-final', patientId: 'p', date: '2026-01-01' }),
        aVisit({
          id: 'old-draft',
          patientId: 'p',
          date: '2026-01-02',
          status: 'draft',
          updatedAt: '2026-07-06T10:00:00.000Z',
        }),
        aVisit({
          id: 'today-final',
          patientId: 'p',
          date: today,
          updatedAt: '2026-07-06T11:00:00.000Z',
        }),
        aVisit({
          id: 'today-import',
          patientId: 'p',
          date: today,
          status: 'imported',
          updatedAt: '2026-07-06T09:00:00.000Z',
        }),
      ],
      today,
    );
    expect(listed.map((v) => v.id)).toEqual(['today-final', 'old-draft', 'today-import']);
  });
});

describe('TodayView', () => {
  it('before any note, a practice gets the first-note action, which starts a visit for the first patient', async () => {
    const commands = fakeCommands({
      create_visit: () => aVisit({ id: 'v_new', patientId: 'p_a', status: 'draft' }),
    });
    installClient(commands.client);
    const ctx = workspaceValue(aLoad(practiceWorkspace, { patients: [ada, jonah] }));
    const view = await render(inWorkspace(ctx, <TodayView />));
    expect(view.text()).toContain('Notes use a plain layout until Quillary learns your format.');
    await view.click(view.button('Teach it your format'));
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'format' });

    await view.click(view.button('Record your first note.'));
    expect(commands.callsOf('create_visit')).toEqual([
      { workspaceId: practiceWorkspace.id, patientId: 'p_a' },
    ]);
    expect(ctx.reload).toHaveBeenCalled();
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'note', visitId: 'v_new' });
    await view.unmount();
  });

  it('with no patient the first-note action asks for the new-patient form', async () => {
    const ctx = workspaceValue(aLoad(practiceWorkspace));
    const requestNewPatient = vi.fn();
    const view = await render(
      inWorkspace(ctx, <TodayView />, { newPatientRequests: 0, requestNewPatient }),
    );
    await view.click(view.button('Record your first note.'));
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'today' });
    expect(requestNewPatient).toHaveBeenCalledTimes(1);
    await view.unmount();
  });

  it('the sample workspace gets the three steps until a visit is made here', async () => {
    const ctx = workspaceValue(aLoad(sampleWorkspace, { patients: [jonah], learned: true }));
    const view = await render(inWorkspace(ctx, <TodayView />));
    expect(view.text()).toContain('Notes are written in your format.');
    const steps = [...view.container.querySelectorAll('.today__steps li')].map(
      (li) => li.textContent,
    );
    expect(steps).toEqual([
      'Your format → use the three sample notes (a Word file, a PDF and a text file).',
      'Open Jonah Whitlock and start a visit. Record, or use the sample dictation.',
      "Finalize, then start a second visit. The values panel shows visit one's numbers next to today's.",
    ]);
    expect(view.queryButton('Record your first note.')).toBeNull();
    const link = [...view.container.querySelectorAll('a')].find(
      (a) => a.textContent === 'Jonah Whitlock',
    )!;
    expect(link.getAttribute('href')).toBe('/patients/p_j');
    await view.click(link);
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'patient', patientId: 'p_j' });
    await view.unmount();

    // An empty draft made in Quillary is enough to end the first steps.
    const later = workspaceValue(
      aLoad(sampleWorkspace, {
        patients: [jonah],
        visits: [aVisit({ id: 'v_1', patientId: 'p_j', status: 'draft', date: '2026-01-02' })],
      }),
    );
    const after = await render(inWorkspace(later, <TodayView />));
    expect(after.text()).not.toContain('Try it in three steps');
    const row = [...after.container.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.textContent),
    );
    expect(row).toEqual([['Jonah Whitlock', 'Visit 1 · 01/02/2026', 'Open']]);
    await after.unmount();
  });

  it('imported visits alone still leave the first steps; a visit dated today is listed', async () => {
    const ctx = workspaceValue(
      aLoad(sampleWorkspace, {
        patients: [jonah],
        visits: [
          aVisit({
            id: 'v_i',
            patientId: 'p_j',
            status: 'imported',
            source: 'imported',
            date: todayDate(),
          }),
        ],
      }),
    );
    const view = await render(inWorkspace(ctx, <TodayView />));
    expect(view.text()).toContain('Try it in three steps');
    expect(view.container.querySelector('#today-open')?.textContent).toBe('Today and open notes');
    expect(view.container.querySelector('tbody td:last-child')?.textContent).toBe('Imported');
    await view.unmount();
  });
});
