import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Patient, Workspace } from '../api/commands';

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean | undefined;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

type Handler = (args: Record<string, unknown>) => unknown;

const practice: Workspace = {
  id: 'w_practice',
  name: 'My practice',
  kind: 'practice',
  accountId: 'acct_1',
  email: 'dr.lane@example.org',
  createdAt: '2026-07-01T09:00:00.000Z',
};
const patient: Patient = {
  id: 'p_1',
  name: 'Ada Quintrell',
  dob: null,
  createdAt: '2026-07-01T09:00:00.000Z',
  carried: {},
  source: 'created',
};

// The page runs against a fake desktop bridge; the client reads it when it loads, so the modules
// (React included, to keep one copy) are loaded afresh after the bridge is in place.
async function renderStartPage(handlers: Record<string, Handler>) {
  const calls: [string, unknown][] = [];
  window.quillaryHost = {
    invoke: async (name: string, args?: unknown) => {
      calls.push([name, args]);
      const handler = handlers[name];
      if (!handler) throw { code: 'unknown_command', message: `no command ${name}` };
      return handler((args ?? {}) as Record<string, unknown>);
    },
  };
  vi.resetModules();
  const { act } = await import('react');
  const { createRoot } = await import('react-dom/client');
  const { StartPage } = await import('./StartPage');
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  await act(async () => root.render(<StartPage />));
  await settle();
  return { container, calls, act, settle, unmount: () => act(() => root.unmount()) };
}

afterEach(() => {
  delete window.quillaryHost;
  document.body.replaceChildren();
});

describe('StartPage', () => {
  it('opens nothing for a stale preference, and a listed workspace once it is chosen', async () => {
    let current: string | null = 'w_deleted';
    const page = await renderStartPage({
      list_workspaces: () => [practice],
      read_pref: () => current,
      write_pref: (args) => {
        current = args.value as string;
        return null;
      },
      load_workspace: () => ({
        workspace: practice,
        patients: [patient],
        visits: [],
        learned: false,
        samples: [],
        synthetic: false,
        actor: practice.email,
      }),
    });

    const button = page.container.querySelector<HTMLButtonElement>(
      'ul[aria-label="Workspaces"] button',
    );
    expect(button?.textContent).toBe('My practice · dr.lane@example.org');
    expect(button?.getAttribute('aria-pressed')).toBe('false');
    expect(page.container.querySelector('ul[aria-label="Patients"]')).toBeNull();
    expect(page.calls.map(([name]) => name)).not.toContain('load_workspace');

    await page.act(async () => button?.click());
    await page.settle();
    expect(page.calls).toContainEqual(['write_pref', { key: 'current', value: 'w_practice' }]);
    expect(page.calls).toContainEqual(['load_workspace', { workspaceId: 'w_practice' }]);
    const patients = page.container.querySelectorAll('ul[aria-label="Patients"] li');
    expect([...patients].map((item) => item.textContent)).toEqual(['Ada Quintrell']);
    expect(page.container.querySelector('[role="alert"]')).toBeNull();
    await page.unmount();
  });

  it('shows a refused command in its alert line', async () => {
    const page = await renderStartPage({
      list_workspaces: () => {
        throw { code: 'database', message: 'The records could not be read.' };
      },
      read_pref: () => null,
    });
    expect(page.container.querySelector('[role="alert"]')?.textContent).toBe(
      'The records could not be read.',
    );
    await page.unmount();
  });
});
