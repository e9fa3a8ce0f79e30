// The top of the interface: the welcome screen when no workspace is open, otherwise the shell of
// the selected one. It also takes a sign-in link arriving in the page's address.
//
//   createRoot(element).render(<AppRoot />);
//
// Opening or creating a workspace is the core's work (open_sample_workspace,
// verify_sign_in_link); the root only lists, selects and remembers the selection.

import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from '../api/client';
import type { Workspace } from '../api/commands';
import { AlertLine } from '../components/AlertLine';
import { WelcomeScreen } from '../views/welcome/WelcomeScreen';
import { messageOf } from './hooks';
import { routeOf } from './routes';
import { WorkspaceShell } from './WorkspaceShell';
import type { Route } from './workspace';

export const LINK_FAILED = 'That link did not work.';
const CURRENT = 'current';

function readWorkspaces(): Promise<[Workspace[], string | null]> {
  return Promise.all([invoke('list_workspaces'), invoke('read_pref', { key: CURRENT })]);
}

export function AppRoot() {
  const [workspaces, setWorkspaces] = useState<Workspace[] | null>(null);
  const [currentId, setCurrentId] = useState<string | null>(null);
  const [linkError, setLinkError] = useState<string | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  // The workspace chosen by the saved preference opens where the address points; one opened
  // here starts at Today.
  const [startRoute, setStartRoute] = useState<Route>(() => routeOf(window.location.pathname));

  const apply = useCallback(([list, current]: [Workspace[], string | null]) => {
    setWorkspaces(list);
    setCurrentId((selected) => {
      if (selected !== null) return selected;
      return list.some((w) => w.id === current) ? current : null;
    });
    setLoadError(null);
  }, []);
  const fail = useCallback((failure: unknown) => setLoadError(messageOf(failure)), []);
  const load = useCallback(async () => apply(await readWorkspaces()), [apply]);

  const select = useCallback(
    async (id: string) => {
      setStartRoute({ view: 'today' });
      setCurrentId(id);
      await load();
    },
    [load],
  );

  useEffect(() => {
    readWorkspaces().then(apply, fail);
  }, [apply, fail]);

  // A sign-in link in the address is tried once; the address is cleaned either way, so a reload
  // does not try it again.
  const linkTried = useRef(false);
  useEffect(() => {
    if (linkTried.current) return;
    linkTried.current = true;
    if (!new URLSearchParams(window.location.search).has('t')) return;
    const link = window.location.origin + window.location.pathname + window.location.search;
    window.history.replaceState(null, '', '/');
    invoke('verify_sign_in_link', { link })
      .then(async (answer) => {
        if (answer.ok) await select(answer.workspaceId);
        else setLinkError(answer.reason || LINK_FAILED);
      })
      .catch((failure: unknown) => {
        console.error(failure);
        setLinkError(LINK_FAILED);
      });
  }, [select]);

  const open = useCallback(
    async (id: string) => {
      await invoke('write_pref', { key: CURRENT, value: id });
      await select(id);
    },
    [select],
  );

  const redeem = useCallback(
    async (link: string) => {
      let answer;
      try {
        answer = await invoke('verify_sign_in_link', { link });
      } catch (failure) {
        console.error(failure);
        return LINK_FAILED;
      }
      if (!answer.ok) return answer.reason || LINK_FAILED;
      await select(answer.workspaceId);
      return null;
    },
    [select],
  );

  const openSample = useCallback(async () => {
    const sample = await invoke('open_sample_workspace');
    await select(sample.id);
  }, [select]);

  const leave = useCallback(() => {
    window.history.replaceState(null, '', '/');
    setCurrentId(null);
    invoke('write_pref', { key: CURRENT, value: '' }).then(readWorkspaces).then(apply, fail);
  }, [apply, fail]);

  if (workspaces === null) {
    if (loadError === null) return null;
    return (
      <main className="welcome">
        <AlertLine message={loadError} />
        <div className="row">
          <button type="button" className="btn" onClick={() => readWorkspaces().then(apply, fail)}>
            Try again
          </button>
        </div>
      </main>
    );
  }

  const selected = workspaces.find((w) => w.id === currentId);
  if (selected !== undefined) {
    return (
      <WorkspaceShell
        key={selected.id}
        workspace={selected}
        initialRoute={startRoute}
        onLeave={leave}
      />
    );
  }
  return (
    <WelcomeScreen
      error={linkError ?? loadError}
      workspaces={workspaces}
      onOpen={open}
      onRedeem={redeem}
      onOpenSample={openSample}
    />
  );
}
