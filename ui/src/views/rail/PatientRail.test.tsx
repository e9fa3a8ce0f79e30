import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError, installClient } from '../../api/client';
import { todayDate } from '../../components/dates';
import { fakeCommands } from '../../testing/commands';
import { aLoad, aPatient, aVisit, sampleWorkspace } from '../../testing/records';
import { listedVisit, type Route } from '../../app/workspace';
import { enterValue, render } from '../../testing/render';
import { inWorkspace, workspaceValue } from '../../testing/workspace';
import { PatientRail } from './PatientRail';
import { SEARCH_PAUSE_MS } from './useRailSearch';

const ada = aPatient({ id: 'p_a', name: 'Ada Quintrell' });
const jonah = aPatient({ id: 'p_j', name: 'Jonah Whitlock' });
const today = todayDate();
const visits = [
  aVisit({
    id: 'v_1',
    patientId: 'p_j',
    date: '2026-01-10',
    transcript: 'Lumbar flexion 40 degrees.',
  }),
  aVisit({ id: 'v_2', patientId: 'p_j', date: today, status: 'draft', visitNumber: 2 }),
];

function rail(route: Route = { view: 'today' }, fields = {}) {
  const ctx = workspaceValue(
    aLoad(sampleWorkspace, { patients: [ada, jonah], visits, ...fields }),
    {
      route,
    },
  );
  return { ctx, element: inWorkspace(ctx, <PatientRail />) };
}

const itemTexts = (container: HTMLElement, selector: string) =>
  [...container.querySelectorAll(selector)].map((e) => e.textContent);

afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

describe('PatientRail', () => {
  it('shows the navigation with its counts, and the patients with the open-note dot', async () => {
    const { ctx, element } = rail({ view: 'note', visitId: 'v_2' });
    const view = await render(element);
    expect(itemTexts(view.container, '.rail__group:first-child .rail__item')).toEqual([
      'Today 1 note · 1 open',
      'Your format not set',
      'Import past notes',
    ]);
    expect(view.container.querySelector('h2')?.textContent).toBe('Patients');
    // the note's patient is the current one
    expect(view.button('Jonah Whitlock').getAttribute('aria-current')).toBe('page');
    expect(view.button('Ada Quintrell').hasAttribute('aria-current')).toBe(false);
    const dot = view.button('Jonah Whitlock').querySelector('.rail__dot')!;
    expect(dot.getAttribute('title')).toBe('Open note');
    expect(view.button('Ada Quintrell').querySelector('.rail__dot')).toBeNull();

    await view.click(view.button('Import past notes'));
    await view.click(view.button('Ada Quintrell'));
    await view.click(view.button('Today 1 note · 1 open'));
    expect(ctx.go.mock.calls).toEqual([
      [{ view: 'import' }],
      [{ view: 'patient', patientId: 'p_a' }],
      [{ view: 'today' }],
    ]);
    await view.unmount();
  });

  it('with no patients says so and still offers "+ New patient" last', async () => {
    const { element } = rail({ view: 'today' }, { patients: [], visits: [], learned: true });
    const view = await render(element);
    expect(view.text()).toContain('Your format learned');
    expect(itemTexts(view.container, '.rail__section li')).toEqual([
      'No patients yet.',
      '+ New patient',
    ]);
    await view.unmount();
  });

  describe('the search across patients and notes', () => {
    const found = (text: string) =>
      text.trim().length < 2
        ? null
        : { patients: text.includes('j') ? [jonah] : [], visits: [listedVisit(visits[0]!)] };

    /** Types into the field and moves the clock on, with the search's timers under test control. */
    async function typeThenWait(field: HTMLInputElement, text: string, ms: number) {
      await act(async () => enterValue(field, text));
      await act(async () => {
        await vi.advanceTimersByTimeAsync(ms);
      });
    }

    afterEach(() => vi.useRealTimers());

    it('asks the core once the typing pauses, and lists what it found', async () => {
      const commands = fakeCommands({ search_workspace: (args) => found(args.text as string) });
      installClient(commands.client);
      const { ctx, element } = rail();
      const view = await render(element);
      const search = view.container.querySelector<HTMLInputElement>('input[type="search"]')!;
      expect(view.container.querySelector(`label[for="${search.id}"]`)?.textContent).toBe(
        'Search patients and notes',
      );
      vi.useFakeTimers();
      await typeThenWait(search, 'fl', 150);
      await typeThenWait(search, 'flex', SEARCH_PAUSE_MS - 1);
      expect(commands.calls).toEqual([]);
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('Patients');
      await typeThenWait(search, 'flex', 1);
      expect(commands.callsOf('search_workspace')).toEqual([
        { workspaceId: 'w_sample', text: 'flex' },
      ]);
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('1 found');
      expect(itemTexts(view.container, '.rail__section .rail__item')).toEqual([
        'Jonah Whitlock 2026-01-10',
      ]);
      await act(async () => view.button('Jonah Whitlock 2026-01-10').click());
      expect(ctx.go).toHaveBeenLastCalledWith({ view: 'note', visitId: 'v_1' });

      // Too short for the core: the list again. Emptied: the list at once, with no call.
      await typeThenWait(search, 'j', SEARCH_PAUSE_MS);
      expect(commands.callsOf('search_workspace').at(-1)).toEqual({
        workspaceId: 'w_sample',
        text: 'j',
      });
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('Patients');
      await typeThenWait(search, 'jo', SEARCH_PAUSE_MS);
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('2 found');
      const calls = commands.calls.length;
      await typeThenWait(search, '  ', 0);
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('Patients');
      await typeThenWait(search, '  ', SEARCH_PAUSE_MS);
      expect(commands.calls.length).toBe(calls);
      await view.unmount();
    });

    it('searches again at once after a change to the records; an older answer is dropped', async () => {
      let releaseOld: () => void = () => undefined;
      const commands = fakeCommands({
        search_workspace: async (args) => {
          if (args.text === 'jon') await new Promise<void>((resolve) => (releaseOld = resolve));
          return found(args.text as string);
        },
      });
      installClient(commands.client);
      const { ctx, element } = rail();
      const view = await render(element);
      const search = view.container.querySelector<HTMLInputElement>('input[type="search"]')!;
      vi.useFakeTimers();
      await typeThenWait(search, 'jon', SEARCH_PAUSE_MS);
      await typeThenWait(search, 'lumbar', SEARCH_PAUSE_MS);
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('1 found');
      await act(async () => releaseOld());
      expect(view.container.querySelector('.rail__title')?.textContent).toBe('1 found');

      // A reload hands the rail new lists; the search runs again without waiting for a pause.
      const before = commands.calls.length;
      vi.useRealTimers();
      await view.rerender(inWorkspace({ ...ctx, visits: [...visits] }, <PatientRail />));
      expect(commands.calls.slice(before)).toEqual([
        ['search_workspace', { workspaceId: 'w_sample', text: 'lumbar' }],
      ]);
      await view.unmount();
    });

    it('shows why a search failed', async () => {
      installClient(
        fakeCommands({
          search_workspace: () => {
            throw new CommandError('database', 'the workspace database could not be read');
          },
        }).client,
      );
      const view = await render(rail().element);
      const search = view.container.querySelector<HTMLInputElement>('input[type="search"]')!;
      vi.useFakeTimers();
      await typeThenWait(search, 'knee', SEARCH_PAUSE_MS);
      expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
        'the workspace database could not be read',
      );
      await view.unmount();
    });
  });

  it('adds a patient: an empty name does nothing; the form keeps what Cancel left', async () => {
    const commands = fakeCommands({
      create_patient: (args) =>
        aPatient({ id: 'p_new', name: args.name as string, dob: args.dob as string }),
    });
    installClient(commands.client);
    const { ctx, element } = rail();
    const view = await render(element);
    await view.click(view.button('+ New patient'));
    expect(document.activeElement).toBe(view.field('Patient name'));
    await view.type(view.field('Patient name'), '   ');
    await view.click(view.button('Add patient'));
    expect(commands.calls).toEqual([]);

    await view.type(view.field('Patient name'), 'Mara Velde');
    await view.type(view.field('Date of birth'), '1980-02-29');
    await view.click(view.button('Cancel'));
    expect(view.queryButton('Add patient')).toBeNull();
    await view.click(view.button('+ New patient'));
    expect((view.field('Patient name') as HTMLInputElement).value).toBe('Mara Velde');

    await view.click(view.button('Add patient'));
    expect(commands.callsOf('create_patient')).toEqual([
      { workspaceId: 'w_sample', name: 'Mara Velde', dob: '1980-02-29' },
    ]);
    expect(ctx.reload).toHaveBeenCalledTimes(1);
    expect(ctx.go).toHaveBeenLastCalledWith({ view: 'patient', patientId: 'p_new' });
    expect(view.queryButton('Add patient')).toBeNull();
    await view.click(view.button('+ New patient'));
    expect((view.field('Patient name') as HTMLInputElement).value).toBe('');
    await view.unmount();
  });

  it('Escape closes the form; a refused patient shows why and keeps the form', async () => {
    installClient(
      fakeCommands({
        create_patient: () => {
          throw new CommandError('invalid_arguments', 'dob must be a real date');
        },
      }).client,
    );
    const { element } = rail();
    const view = await render(element);
    await view.click(view.button('+ New patient'));
    await view.key('Escape', view.field('Patient name'));
    expect(view.queryButton('Add patient')).toBeNull();
    await view.click(view.button('+ New patient'));
    await view.type(view.field('Patient name'), 'Mara Velde');
    await view.click(view.button('Add patient'));
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
      'dob must be a real date',
    );
    expect(view.button('Add patient').disabled).toBe(false);
    await view.unmount();
  });

  it('names that look like markup stay text', async () => {
    const odd = aPatient({ id: 'p_x', name: '<img src=x onerror="window.hacked=1">Bo' });
    const { element } = rail({ view: 'today' }, { patients: [odd], visits: [] });
    const view = await render(element);
    expect(view.container.querySelector('img')).toBeNull();
    expect(view.button('<img src=x onerror="window.hacked=1">Bo')).toBeTruthy();
    await view.unmount();
  });
});
