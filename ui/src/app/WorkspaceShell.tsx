// One open workspace: loads its records into the workspace context, lays out the bar, the
// patients rail, the main region, the side panel and the footer, routes between the screens,
// and runs the guided tour.
//
//   <WorkspaceShell key={ws.id} workspace={ws} initialRoute={{ view: 'today' }} onLeave={leave} />
//
// The route lives in the page's address (see routes.ts): `go` adds a history entry, and back and
// forward bring the screen of that entry back.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { invoke } from '../api/client';
import type { Visit, Workspace, WorkspaceLoad } from '../api/commands';
import { downloadExport } from '../api/download';
import { insideDesktopHost } from '../api/host';
import { AlertLine } from '../components/AlertLine';
import { PatientRail } from '../views/rail/PatientRail';
import { TourOverlay } from '../views/tour/TourOverlay';
import { useTourMarker } from '../views/tour/tourMarker';
import { tourMarks } from '../views/tour/tourMarks';
import { messageOf } from './hooks';
import { productDescriptor } from './product';
import { MainView, SideRegion } from './Router';
import { pathOf, routeOf, sameRoute } from './routes';
import { ShellContext } from './shell_context';
import { listedVisit, WorkspaceContext, type Route, type WorkspaceContextValue } from './workspace';
import './shell.css';

export interface WorkspaceShellProps {
  workspace: Workspace;
  initialRoute: Route;
  onLeave: () => void;
}

type Records = Omit<WorkspaceLoad, 'workspace'>;

export function WorkspaceShell({ workspace, initialRoute, onLeave }: WorkspaceShellProps) {
  const [records, setRecords] = useState<Records | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [sessionActor, setSessionActor] = useState<string | null>(null);
  const [route, setRoute] = useState<Route>(initialRoute);
  const [newPatientRequests, setNewPatientRequests] = useState(0);
  const [auditRevision, setAuditRevision] = useState(0);
  const marker = useTourMarker(productDescriptor.slug);
  const main = useRef<HTMLElement>(null);
  const shownRoute = useRef<Route | null>(null);

  const reload = useCallback(async () => {
    const { workspace: _ws, ...rest } = await invoke('load_workspace', {
      workspaceId: workspace.id,
    });
    void _ws;
    setRecords(rest);
    setLoadError(null);
  }, [workspace.id]);

  const putVisit = useCallback((visit: Visit) => {
    setRecords((current) =>
      current === null
        ? current
        : {
            ...current,
            visits: current.visits.map((v) => (v.id === visit.id ? listedVisit(visit) : v)),
          },
    );
  }, []);

  const noteAudited = useCallback(() => setAuditRevision((n) => n + 1), []);

  useEffect(() => {
    invoke('load_workspace', { workspaceId: workspace.id }).then(
      ({ workspace: _ws, ...rest }) => {
        void _ws;
        setRecords(rest);
      },
      (failure: unknown) => setLoadError(messageOf(failure)),
    );
  }, [workspace.id]);

  // A new screen takes the focus to the main region, so that reading starts there; the first
  // screen of the shell leaves the focus where it is.
  useEffect(() => {
    if (shownRoute.current !== null && !sameRoute(shownRoute.current, route)) {
      main.current?.focus({ preventScroll: true });
      main.current?.scrollTo?.({ top: 0 });
    }
    shownRoute.current = route;
  }, [route]);

  // In a practice workspace the signed-in clinician's address names the actor once it is known.
  useEffect(() => {
    if (workspace.kind !== 'practice') return;
    let current = true;
    invoke('session_email').then(
      ({ email }) => {
        if (current && email) setSessionActor(email);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [workspace.kind]);

  // The address always names the screen shown: the first screen replaces the entry it came in on.
  useEffect(() => {
    const path = pathOf(initialRoute);
    if (window.location.pathname !== path) {
      window.history.replaceState(window.history.state, '', path);
    }
  }, [initialRoute]);

  useEffect(() => {
    const onPop = () => setRoute(routeOf(window.location.pathname));
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  const go = useCallback((next: Route) => {
    const path = pathOf(next);
    if (window.location.pathname !== path) window.history.pushState(null, '', path);
    setRoute(next);
  }, []);

  const exportRecords = useCallback(async () => {
    const file = await invoke('export_records', {
      workspaceId: workspace.id,
      save: insideDesktopHost,
    });
    downloadExport(file);
    return file.path;
  }, [workspace.id]);

  const context = useMemo<WorkspaceContextValue | null>(() => {
    if (records === null) return null;
    return {
      ws: workspace,
      actor: sessionActor ?? records.actor,
      patients: records.patients,
      visits: records.visits,
      template: records.template,
      learned: records.learned,
      samples: records.samples,
      route,
      go,
      reload,
      putVisit,
      auditRevision,
      noteAudited,
      synthetic: records.synthetic,
    };
  }, [workspace, records, sessionActor, route, go, reload, putVisit, auditRevision, noteAudited]);

  const shell = useMemo(
    () => ({ newPatientRequests, requestNewPatient: () => setNewPatientRequests((n) => n + 1) }),
    [newPatientRequests],
  );

  if (context === null) {
    if (loadError === null) return null;
    return (
      <main className="welcome">
        <AlertLine message={loadError} />
        <div className="row">
          <button type="button" className="btn" onClick={onLeave}>
            Workspaces
          </button>
        </div>
      </main>
    );
  }

  const synthetic = workspace.kind === 'sample';
  return (
    <WorkspaceContext.Provider value={context}>
      <ShellContext.Provider value={shell}>
        <div className="app">
          <header className="app__bar">
            <button
              type="button"
              className="brand"
              aria-label="Quillary home"
              onClick={() => go({ view: 'today' })}
            >
              <img src="/quillary-mark-transparent.svg" width={26} height={26} alt="" />
              <span className="brand__name">Quillary</span>
            </button>
            {synthetic ? (
              <span className="pill">Synthetic records</span>
            ) : (
              <span className="app__ws">{workspace.name}</span>
            )}
            <span className="app__spacer" />
            <button
              type="button"
              className="btn btn--quiet btn--small"
              data-coach="help"
              aria-current={route.view === 'help' ? 'page' : undefined}
              onClick={() => go({ view: 'help' })}
            >
              Help
            </button>
            <button type="button" className="btn btn--quiet btn--small" onClick={onLeave}>
              Workspaces
            </button>
          </header>
          <nav className="app__rail" aria-label="Patients">
            <PatientRail />
          </nav>
          <main className="app__doc" data-coach="document" tabIndex={-1} ref={main}>
            <MainView
              route={route}
              help={{ onReplayTour: marker.reset, onExport: exportRecords }}
            />
          </main>
          <aside
            className="app__inspector"
            aria-label="Values, plan and record of actions"
            data-coach="values"
          >
            <SideRegion route={route} />
          </aside>
          <footer className="app__foot">Powered by Orvane</footer>
          {!marker.seen && <TourOverlay marks={tourMarks} onDone={marker.done} />}
        </div>
      </ShellContext.Provider>
    </WorkspaceContext.Provider>
  );
}
