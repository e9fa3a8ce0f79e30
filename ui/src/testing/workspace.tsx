// A screen inside an open workspace, for screen tests: the context comes from a load result.
//
//   const ctx = workspaceValue(aLoad(sampleWorkspace, { patients }), { route: { view: 'today' } });
//   const view = await render(inWorkspace(ctx, <TodayView />));
//   expect(ctx.go).toHaveBeenCalledWith({ view: 'format' });

import type { ReactNode } from 'react';
import { vi, type Mock } from 'vitest';
import type { Visit, WorkspaceLoad } from '../api/commands';
import { ShellContext, type ShellValue } from '../app/shell_context';
import { WorkspaceContext, type Route, type WorkspaceContextValue } from '../app/workspace';

export type TestWorkspace = WorkspaceContextValue & {
  go: Mock<(route: Route) => void>;
  reload: Mock<() => Promise<void>>;
  putVisit: Mock<(visit: Visit) => void>;
  noteAudited: Mock<() => void>;
};

export function workspaceValue(
  load: WorkspaceLoad,
  fields: Partial<WorkspaceContextValue> = {},
): TestWorkspace {
  return {
    ws: load.workspace,
    actor: load.actor,
    patients: load.patients,
    visits: load.visits,
    template: load.template,
    learned: load.learned,
    samples: load.samples,
    route: { view: 'today' },
    auditRevision: 0,
    synthetic: load.synthetic,
    ...fields,
    go: vi.fn<(route: Route) => void>(),
    reload: vi.fn(async () => undefined),
    putVisit: vi.fn<(visit: Visit) => void>(),
    noteAudited: vi.fn<() => void>(),
  };
}

export function inWorkspace(
  value: WorkspaceContextValue,
  element: ReactNode,
  shell: ShellValue = { newPatientRequests: 0, requestNewPatient: () => undefined },
) {
  return (
    <WorkspaceContext.Provider value={value}>
      <ShellContext.Provider value={shell}>{element}</ShellContext.Provider>
    </WorkspaceContext.Provider>
  );
}
