import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError, installClient } from '../api/client';
import { fakeCommands, type HandlerTable } from '../testing/commands';
import { aLoad, aPatient, aVisit, practiceWorkspace, sampleWorkspace } from '../testing/records';
import { render } from '../testing/render';
import { WorkspaceShell } from './WorkspaceShell';
import type { Route } from './workspace';

const jonah = aPatient({ id: 'p_1', name: 'Jonah Whitlock' });

function commandsFor(extra: HandlerTable = {}, marker: string | null = 'done') {
  const kv = new Map<string, string>();
  if (marker !== null) kv.set('orvane.quillary.coachmarks.v1', marker);
  const commands = fakeCommands({
    load_workspace: (args) =>
      aLoad(args.workspaceId === practiceWorkspace.id ? practiceWorkspace : sampleWorkspace, {
        patients: [jonah],
        visits: [aVisit({ id: 'v_1', patientId: 'p_1' })],
      }),
    session_email: () => ({ email: null }),
    kv_get: (args) => kv.get(args.key as string) ?? null,
    kv_set: (args) => void kv.set(args.key as string, args.value as string),
    kv_remove: (args) => void kv.delete(args.key as string),
    ...extra,
  });
  installClient(commands.client);
  return { commands, kv };
}

const mainHeading = (container: HTMLElement) =>
  container.querySelector('.app__doc h1')?.textContent ?? null;

function renderShell(route: Route = { view: 'today' }, onLeave: () => void = vi.fn()) {
  return render(
    <WorkspaceShell workspace={sampleWorkspace} initialRoute={route} onLeave={onLeave} />,
  );
}

/** Goes back or forward in the page's history and waits for the screen to follow. */
async function travel(view: { settle(): Promise<void> }, way: 'back' | 'forward') {
  await act(async () => {
    const moved = new Promise((resolve) =>
      window.addEventListener('popstate', resolve, { once: true }),
    );
    window.history[way]();
    await moved;
  });
  await view.settle();
}

beforeEach(() => window.history.replaceState(null, '', '/'));
afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

describe('WorkspaceShell', () => {
  it('lays out the regions with their labels and tour anchors', async () => {
    commandsFor();
    const view = await renderShell();
    const c = view.container;
    expect(c.querySelector('nav.app__rail')?.getAttribute('aria-label')).toBe('Patients');
    expect(c.querySelector('main.app__doc')?.getAttribute('data-coach')).toBe('document');
    const side = c.querySelector('aside.app__inspector')!;
    expect(side.getAttribute('aria-label')).toBe('Values, plan and record of actions');
    expect(side.getAttribute('data-coach')).toBe('values');
    expect(view.button('Help').getAttribute('data-coach')).toBe('help');
    expect(c.querySelector('[data-coach="format"]')?.textContent).toBe('Your format not set');
    expect(view.button('Quillary home').querySelector('img')?.getAttribute('alt')).toBe('');
    expect(c.querySelector('.app__foot')?.textContent).toBe('Powered by Orvane');
    // the tour was finished before
    expect(c.querySelector('[role="dialog"]')).toBeNull();
    await view.unmount();
  });

  it('keeps the screen in the address; back and forward bring the screens back', async () => {
    commandsFor();
    const view = await renderShell();
    expect(window.location.pathname).toBe('/');
    await view.click(view.button('Jonah Whitlock'));
    expect(window.location.pathname).toBe('/patients/p_1');
    expect(mainHeading(view.container)).toBe('Jonah Whitlock');
    expect(document.activeElement).toBe(view.container.querySelector('main'));
    await view.click(view.button('Help'));
    expect(window.location.pathname).toBe('/help');
    expect(mainHeading(view.container)).toBe('Help');

    await travel(view, 'back');
    expect(window.location.pathname).toBe('/patients/p_1');
    expect(mainHeading(view.container)).toBe('Jonah Whitlock');
    await travel(view, 'back');
    expect(mainHeading(view.container)).toMatch(/^\w+day, \w+ \d+\.$/);
    await travel(view, 'forward');
    expect(mainHeading(view.container)).toBe('Jonah Whitlock');

    // going to the screen already shown adds no history entry
    const entries = window.history.length;
    await view.click(view.button('Jonah Whitlock'));
    expect(window.history.length).toBe(entries);
    await view.unmount();
  });

  it('the brand goes to Today; "Workspaces" leaves', async () => {
    commandsFor();
    const onLeave = vi.fn();
    const view = await renderShell({ view: 'help' }, onLeave);
    expect(window.location.pathname).toBe('/help');
    await view.click(view.button('Quillary home'));
    expect(window.location.pathname).toBe('/');
    await view.click(view.button('Workspaces'));
    expect(onLeave).toHaveBeenCalledTimes(1);
    await view.unmount();
  });

  it('runs the tour until it is done, and "Show the tour again" starts it over', async () => {
    const { kv } = commandsFor({}, null);
    const view = await renderShell({ view: 'help' });
    const dialog = () => view.container.querySelector('[role="dialog"]');
    expect(dialog()?.getAttribute('aria-label')).toBe('Getting started');
    expect(dialog()?.querySelector('.tour__count')?.textContent).toBe('1 of 5');
    await view.click(view.button('Next'));
    expect(dialog()?.querySelector('.tour__count')?.textContent).toBe('2 of 5');
    await view.key('Escape');
    expect(dialog()).toBeNull();
    expect(kv.get('orvane.quillary.coachmarks.v1')).toBe('done');

    await view.click(view.button('Show the tour again'));
    expect(kv.has('orvane.quillary.coachmarks.v1')).toBe(false);
    expect(dialog()?.querySelector('.tour__count')?.textContent).toBe('1 of 5');
    await view.unmount();
  });

  it('a marker that cannot be read shows the tour', async () => {
    commandsFor({
      kv_get: () => {
        throw new CommandError('database', 'locked');
      },
    });
    const view = await renderShell();
    expect(view.container.querySelector('[role="dialog"]')).not.toBeNull();
    await view.unmount();
  });

  it('a new patient from the rail is stored, the lists reloaded and the patient opened', async () => {
    const patients = [jonah];
    const { commands } = commandsFor({
      load_workspace: () => aLoad(sampleWorkspace, { patients: [...patients] }),
      create_patient: (args) => {
        const patient = aPatient({ id: 'p_0', name: args.name as string, dob: args.dob as null });
        patients.unshift(patient);
        return patient;
      },
    });
    const view = await renderShell();
    const loadsBefore = commands.callsOf('load_workspace').length;
    await view.click(view.button('+ New patient'));
    await view.type(view.field('Patient name'), '  Ada Quintrell ');
    await view.click(view.button('Add patient'));
    expect(commands.callsOf('create_patient')).toEqual([
      { workspaceId: sampleWorkspace.id, name: 'Ada Quintrell', dob: null },
    ]);
    expect(commands.callsOf('load_workspace').length).toBe(loadsBefore + 1);
    expect(view.button('Ada Quintrell').getAttribute('aria-current')).toBe('page');
    expect(window.location.pathname).toBe('/patients/p_0');
    expect(mainHeading(view.container)).toBe('Ada Quintrell');
    await view.unmount();
  });

  it('a workspace that cannot be loaded says why and can be left', async () => {
    commandsFor({
      load_workspace: () => {
        throw new CommandError('database', 'the workspace database could not be opened');
      },
    });
    const onLeave = vi.fn();
    const view = await renderShell({ view: 'today' }, onLeave);
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
      'the workspace database could not be opened',
    );
    await view.click(view.button('Workspaces'));
    expect(onLeave).toHaveBeenCalled();
    await view.unmount();
  });
});
