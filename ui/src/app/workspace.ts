// The workspace context: what every screen of an open workspace reads, and how it moves on.
//
//   const { ws, patients, go, reload } = useWorkspace();
//   go({ view: 'patient', patientId: p.id });
//   await invoke('create_patient', { workspaceId: ws.id, name, dob: null }); await reload();
//
// The shell fills it from the load_workspace command; the interface never holds a database
// handle, so the context has no store.
import { createContext, useContext } from 'react';
import type {
  LearnedSample,
  ListedVisit,
  NoteTemplate,
  Patient,
  Visit,
  Workspace,
} from '../api/commands';

/** The screen shown in the main region. */
export type Route =
  | { view: 'today' }
  | { view: 'patient'; patientId: string }
  | { view: 'note'; visitId: string }
  | { view: 'format' }
  | { view: 'import' }
  | { view: 'help' };

export type ViewName = Route['view'];

export interface WorkspaceContextValue {
  ws: Workspace;
  actor: string;
  /** Sorted by name, as the core sorts them. */
  patients: Patient[];
  /** In the store's order, without their dictations (a note reads its own with get_visit). */
  visits: ListedVisit[];
  template: NoteTemplate;
  learned: boolean;
  samples: LearnedSample[];
  route: Route;
  go: (route: Route) => void;
  /** Re-reads patients, visits and the template record. */
  reload: () => Promise<void>;
  /**
   * Puts one visit, as a command answered it, in place of its listed form, without re-reading
   * the workspace: for a change that touched that visit alone.
   */
  putVisit: (visit: Visit) => void;
  /** Counts the entries added to a note's record of actions by exports and copies. */
  auditRevision: number;
  /**
   * Says that a command added an entry to a note's record of actions and changed no record, so
   * that the record of actions is read again without re-reading the workspace.
   */
  noteAudited: () => void;
  synthetic: boolean;
}

/** The visit as the lists carry it: the whole visit without its dictation. */
export function listedVisit(visit: Visit): ListedVisit {
  const { transcript: _transcript, ...listed } = visit;
  void _transcript;
  return listed;
}

export const WorkspaceContext = createContext<WorkspaceContextValue | null>(null);

/** The open workspace; only screens inside the shell may call it. */
export function useWorkspace(): WorkspaceContextValue {
  const value = useContext(WorkspaceContext);
  if (value === null) throw new Error('useWorkspace is used outside an open workspace.');
  return value;
}
