import { afterEach, describe, expect, it, vi } from 'vitest';
import { installClient } from '../api/client';
import { fakeCommands } from '../testing/commands';
import { aLoad, practiceWorkspace, sampleWorkspace } from '../testing/records';
import { render } from '../testing/render';
import { WorkspaceShell } from './WorkspaceShell';
import { useWorkspace } from './workspace';

// The Today screen is replaced by one that shows what the context says about the actor.
vi.mock('../views/today/TodayView', () => ({
  TodayView: function ActorProbe() {
    const { actor, synthetic } = useWorkspace();
    return <h1>{`${actor} | ${synthetic ? 'sample' : 'practice'}`}</h1>;
  },
}));

afterEach(() => {
  installClient(null);
  document.body.replaceChildren();
});

async function actorShown(workspace: typeof practiceWorkspace, email: string | null) {
  const commands = fakeCommands({
    load_workspace: () =>
      aLoad(workspace, { actor: workspace.email ?? 'Synthetic records workspace' }),
    session_email: () => ({ email }),
    kv_get: () => 'done',
  });
  installClient(commands.client);
  const view = await render(
    <WorkspaceShell workspace={workspace} initialRoute={{ view: 'today' }} onLeave={vi.fn()} />,
  );
  const shown = view.container.querySelector('main h1')?.textContent;
  await view.unmount();
  return { shown, asked: commands.callsOf('session_email').length };
}

describe('the actor of the workspace context', () => {
  it("is the signed-in clinician's address in a practice workspace once the session names one", async () => {
    expect(await actorShown(practiceWorkspace, 'ada@clinic.test')).toEqual({
      shown: 'ada@clinic.test | practice',
      asked: 1,
    });
  });

  it("stays the core's actor without a session", async () => {
    expect(await actorShown(practiceWorkspace, null)).toEqual({
      shown: 'dr.lane@example.org | practice',
      asked: 1,
    });
  });

  it('is never asked of the session in the sample workspace', async () => {
    expect(await actorShown(sampleWorkspace, 'ada@clinic.test')).toEqual({
      shown: 'Synthetic records workspace | sample',
      asked: 0,
    });
  });
});
