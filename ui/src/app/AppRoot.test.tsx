import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CommandError, installClient } from '../api/client';
import type { Workspace } from '../api/commands';
import { fakeCommands, type HandlerTable } from '../testing/commands';
import { aLoad, aPatient, practiceWorkspace, sampleWorkspace } from '../testing/records';
import { render } from '../testing/render';
import { AppRoot } from './AppRoot';

// A data folder in memory: the workspaces, the preference "current" and the tour marker.
function folder(workspaces: Workspace[], current: string | null, extra: HandlerTable = {}) {
  const state = {
    workspaces: [...workspaces],
    current,
    kv: new Map([['orvane.quillary.coachmarks.v1', 'done']]),
  };
  const commands = fakeCommands({
    list_workspaces: () => state.workspaces,
    read_pref: () => state.current,
    write_pref: (args) => {
      state.current = args.value as string;
      return null;
    },
    kv_get: (args) => state.kv.get(args.key as string) ?? null,
    kv_set: (args) => void state.kv.set(args.key as string, args.value as string),
    load_workspace: (args) => {
      const ws = state.workspaces.find((w) => w.id === args.workspaceId);
      if (!ws)
        throw new CommandError('invalid_arguments', 'That workspace is not on this computer.');
      return aLoad(ws, { patients: [aPatient({ id: 'p_1', name: 'Jonah Whitlock' })] });
    },
    session_email: () => ({ email: null }),
    open_sample_workspace: () => {
      if (!state.workspaces.some((w) => w.kind === 'sample'))
        state.workspaces.push(sampleWorkspace);
      state.current = sampleWorkspace.id;
      return sampleWorkspace;
    },
    ...extra,
  });
  installClient(commands.client);
  return { state, commands };
}

const headings = (container: HTMLElement) =>
  [...container.querySelectorAll('h2')].map((h) => h.textContent);

beforeEach(() => window.history.replaceState(null, '', '/'));
afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

describe('AppRoot', () => {
  it('first start shows the welcome screen without "Open a workspace"', async () => {
    folder([], null);
    const view = await render(<AppRoot />);
    expect(view.container.querySelector('h1')?.textContent).toBe(
      'Talk for ninety seconds. Get back the note you would have typed.',
    );
    expect(headings(view.container)).toEqual(['Start', 'Look around first']);
    await view.unmount();
  });

  it('a preference naming a deleted workspace leads to the welcome screen', async () => {
    folder([practiceWorkspace], 'w_deleted');
    const view = await render(<AppRoot />);
    expect(headings(view.container)).toEqual(['Open a workspace', 'Start', 'Look around first']);
    expect(view.button('My practice · dr.lane@example.org')).toBeTruthy();
    expect(view.container.querySelector('.app')).toBeNull();
    await view.unmount();
  });

  it('the saved workspace opens at the screen the address names', async () => {
    window.history.replaceState(null, '', '/patients/p_1');
    folder([sampleWorkspace], sampleWorkspace.id);
    const view = await render(<AppRoot />);
    expect(view.container.querySelector('.app__doc h1')?.textContent).toBe('Jonah Whitlock');
    expect(window.location.pathname).toBe('/patients/p_1');
    await view.unmount();
  });

  it('opens the synthetic records at Today and leaves them for the welcome screen', async () => {
    window.history.replaceState(null, '', '/help');
    const { state, commands } = folder([], null);
    const view = await render(<AppRoot />);
    await view.click(view.button('Open the Synthetic records workspace'));
    expect(view.container.querySelector('.pill')?.textContent).toBe('Synthetic records');
    expect(window.location.pathname).toBe('/');
    expect(view.text()).toContain('Try it in three steps');

    await view.click(view.button('Workspaces'));
    expect(state.current).toBe('');
    expect(commands.callsOf('write_pref').at(-1)).toEqual({ key: 'current', value: '' });
    expect(headings(view.container)).toEqual(['Open a workspace', 'Start', 'Look around first']);
    expect(window.location.pathname).toBe('/');
    await view.unmount();
  });

  it('a sign-in link in the address opens the practice workspace; the address becomes "/"', async () => {
    window.history.replaceState(null, '', '/?t=hash123&account=acct_1');
    const { state, commands } = folder([], null, {
      verify_sign_in_link: () => {
        state.workspaces.push(practiceWorkspace);
        state.current = practiceWorkspace.id;
        return {
          ok: true,
          accountId: 'acct_1',
          email: 'dr.lane@example.org',
          workspaceId: practiceWorkspace.id,
        };
      },
    });
    const view = await render(<AppRoot />);
    expect(commands.callsOf('verify_sign_in_link')).toEqual([
      { link: 'http://localhost:3000/?t=hash123&account=acct_1' },
    ]);
    expect(view.container.querySelector('.app__ws')?.textContent).toBe('My practice');
    expect(window.location.pathname).toBe('/');
    expect(window.location.search).toBe('');
    await view.unmount();
  });

  it.each([
    {
      reason: 'That link has expired or was already used. Ask for a fresh one.',
      shown: 'That link has expired or was already used. Ask for a fresh one.',
    },
    { reason: '', shown: 'That link did not work.' },
  ])(
    'a link that fails on arrival shows "$shown" on the welcome screen',
    async ({ reason, shown }) => {
      window.history.replaceState(null, '', '/?t=used&account=acct_1');
      folder([], null, { verify_sign_in_link: () => ({ ok: false, reason }) });
      const view = await render(<AppRoot />);
      expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(shown);
      expect(window.location.href).toBe('http://localhost:3000/');
      await view.unmount();
    },
  );

  it('a pasted link that is refused leaves the welcome screen open with the reason', async () => {
    const { commands } = folder([], null, {
      verify_sign_in_link: () => ({
        ok: false,
        reason: 'That does not look like the link from the email.',
      }),
    });
    const view = await render(<AppRoot />);
    await view.type(view.field('Already have the link? Paste it here'), 'hello there');
    await view.click(view.button('Open my workspace'));
    expect(commands.callsOf('verify_sign_in_link')).toEqual([{ link: 'hello there' }]);
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
      'That does not look like the link from the email.',
    );
    expect(view.button('Open my workspace').disabled).toBe(false);
    await view.unmount();
  });

  it('a workspace list that cannot be read shows why, and trying again recovers', async () => {
    let broken = true;
    folder([sampleWorkspace], null, {
      list_workspaces: () => {
        if (broken) throw new CommandError('database', 'the meta database could not be opened');
        return [sampleWorkspace];
      },
    });
    const view = await render(<AppRoot />);
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
      'the meta database could not be opened',
    );
    broken = false;
    await view.click(view.button('Try again'));
    expect(view.button('Synthetic records workspace')).toBeTruthy();
    await view.unmount();
  });
});
