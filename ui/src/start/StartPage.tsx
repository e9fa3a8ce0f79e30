// The plain page shown until the application root takes over: the workspaces of this data
// folder, a way into the synthetic records, and the open workspace's patients.
//
//   createRoot(element).render(<StartPage />);

import { useEffect, useState } from 'react';
import { CommandError, invoke } from '../api/client';
import type { Workspace, WorkspaceLoad } from '../api/commands';

interface StartState {
  workspaces: Workspace[];
  open: WorkspaceLoad | null;
}

async function readStart(): Promise<StartState> {
  const [workspaces, current] = await Promise.all([
    invoke('list_workspaces'),
    invoke('read_pref', { key: 'current' }),
  ]);
  // A preference naming a workspace that is gone opens nothing.
  const selected = workspaces.find((workspace) => workspace.id === current);
  const open = selected ? await invoke('load_workspace', { workspaceId: selected.id }) : null;
  return { workspaces, open };
}

export function workspaceLabel(workspace: Workspace): string {
  if (workspace.kind === 'sample') return 'Synthetic records workspace';
  return workspace.email ? `${workspace.name} · ${workspace.email}` : workspace.name;
}

function messageOf(error: unknown): string {
  if (error instanceof CommandError) return error.message;
  console.error(error);
  return 'Something went wrong. Try again.';
}

export function StartPage() {
  const [state, setState] = useState<StartState | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    let live = true;
    readStart().then(
      (next) => {
        if (live) setState(next);
      },
      (failure: unknown) => {
        if (live) setError(messageOf(failure));
      },
    );
    return () => {
      live = false;
    };
  }, [generation]);

  const run = (action: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    action()
      .then(() => setGeneration((n) => n + 1))
      .catch((failure: unknown) => setError(messageOf(failure)))
      .finally(() => setBusy(false));
  };

  const openSample = () => run(() => invoke('open_sample_workspace'));
  const openWorkspace = (id: string) =>
    run(() => invoke('write_pref', { key: 'current', value: id }));

  const open = state?.open ?? null;
  const patientCount = open?.patients.length ?? 0;

  return (
    <main className="welcome" aria-labelledby="start-title">
      <header className="page-head">
        <h1 id="start-title">Quillary</h1>
        <span className="muted small">Clinical documentation</span>
      </header>

      {error !== null && (
        <p role="alert" className="err">
          {error}
        </p>
      )}

      <section className="choice stack" aria-labelledby="workspaces-title">
        <h2 id="workspaces-title">Workspaces</h2>
        {state === null ? (
          <p className="muted">Loading…</p>
        ) : state.workspaces.length === 0 ? (
          <p className="muted">No workspaces yet.</p>
        ) : (
          <ul className="stack" aria-label="Workspaces">
            {state.workspaces.map((workspace) => (
              <li key={workspace.id} className="row">
                <button
                  type="button"
                  className="btn"
                  aria-pressed={open?.workspace.id === workspace.id}
                  disabled={busy}
                  onClick={() => openWorkspace(workspace.id)}
                >
                  {workspaceLabel(workspace)}
                </button>
              </li>
            ))}
          </ul>
        )}
        <div className="row">
          <button type="button" className="btn btn--primary" disabled={busy} onClick={openSample}>
            Open the Synthetic records workspace
          </button>
        </div>
      </section>

      {open !== null && (
        <section className="choice stack" aria-labelledby="open-title">
          <h2 id="open-title">{open.workspace.name}</h2>
          <p className="muted small">
            {patientCount === 1 ? '1 patient' : `${patientCount} patients`} · {open.visits.length}{' '}
            {open.visits.length === 1 ? 'visit' : 'visits'}
          </p>
          <ul className="stack" aria-label="Patients">
            {open.patients.map((patient) => (
              <li key={patient.id}>
                {patient.name}
                {patient.dob !== null && <span className="muted small"> · born {patient.dob}</span>}
              </li>
            ))}
          </ul>
        </section>
      )}

      <footer className="welcome-foot">Powered by Orvane</footer>
    </main>
  );
}
