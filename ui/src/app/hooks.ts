// Small hooks for calling commands from a screen.
//
//   const action = useAction();
//   <button disabled={action.busy} onClick={() => action.run(async () => {
//     await invoke('create_visit', { workspaceId: ws.id, patientId });
//     await reload();
//   })}>Start visit</button>
//   {action.error && <AlertLine message={action.error} />}
//
//   const panel = useCommand('side_panel', { workspaceId, patientId }); // re-runs when args change
//   if (panel.value) ...; if (panel.error) ...

import { useCallback, useEffect, useRef, useState } from 'react';
import { CommandError, invoke } from '../api/client';
import type { CommandArgs, CommandName, CommandResult } from '../api/commands';

/** What the user reads when a command fails: the host's message, or a plain line. */
export function messageOf(error: unknown): string {
  if (error instanceof CommandError) return error.message;
  console.error(error);
  return 'Something went wrong. Try again.';
}

export interface Action {
  busy: boolean;
  error: string | null;
  /** Runs one action at a time; a failure becomes `error` and the screen stays usable. */
  run: (action: () => Promise<unknown>) => Promise<boolean>;
  setError: (message: string | null) => void;
}

export function useAction(): Action {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const run = useCallback(async (action: () => Promise<unknown>) => {
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await action();
      return true;
    } catch (failure) {
      if (mounted.current) setError(messageOf(failure));
      return false;
    } finally {
      running.current = false;
      if (mounted.current) setBusy(false);
    }
  }, []);

  return { busy, error, run, setError };
}

export interface CommandState<T> {
  value: T | null;
  error: string | null;
  loading: boolean;
}

/** Runs a reading command when the screen shows and whenever its arguments change. */
export function useCommand<N extends CommandName>(
  name: N,
  args: CommandArgs<N> | null,
): CommandState<CommandResult<N>> {
  const key = args === null ? null : JSON.stringify(args);
  const [state, setState] = useState<CommandState<CommandResult<N>> & { key: string | null }>({
    value: null,
    error: null,
    loading: key !== null,
    key,
  });
  if (state.key !== key) setState({ value: null, error: null, loading: key !== null, key });

  useEffect(() => {
    if (key === null) return;
    let live = true;
    const parsed = JSON.parse(key) as CommandArgs<N>;
    (invoke as (n: N, a: CommandArgs<N>) => Promise<CommandResult<N>>)(name, parsed).then(
      (value) => {
        if (live) setState({ value, error: null, loading: false, key });
      },
      (failure: unknown) => {
        if (live) setState({ value: null, error: messageOf(failure), loading: false, key });
      },
    );
    return () => {
      live = false;
    };
  }, [name, key]);

  return { value: state.value, error: state.error, loading: state.loading };
}
