// The rail's search across patients and notes, answered by the core (search_workspace) once the
// person pauses typing.
//
//   const search = useRailSearch(ws.id, text, visits);
//   search.results === null ? <PatientList /> : <Found results={search.results} />

import { useEffect, useState } from 'react';
import { invoke } from '../../api/client';
import type { SearchResults } from '../../api/commands';
import { messageOf } from '../../app/hooks';

/** The pause after the last key before the search runs. */
export const SEARCH_PAUSE_MS = 200;

export interface RailSearch {
  /** Null while the rail shows its patient list (no text, or too little for the core to search). */
  results: SearchResults | null;
  error: string | null;
}

/**
 * Searches `text` after a pause in typing, and at once again whenever `records` (the workspace's
 * lists) change, so that what was found follows what was saved. An answer to an older text is
 * dropped.
 */
export function useRailSearch(workspaceId: string, text: string, records: unknown): RailSearch {
  const [found, setFound] = useState<{ text: string; results: SearchResults | null } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const blank = text.trim() === '';
  // Emptied, the field shows the list at once, and the next search starts from nothing.
  if (blank && (found !== null || error !== null)) {
    setFound(null);
    setError(null);
  }

  useEffect(() => {
    if (blank) return;
    let current = true;
    const timer = window.setTimeout(
      () => {
        invoke('search_workspace', { workspaceId, text }).then(
          (results) => {
            if (!current) return;
            setFound({ text, results });
            setError(null);
          },
          (failure: unknown) => {
            if (current) setError(messageOf(failure));
          },
        );
      },
      found !== null && found.text === text ? 0 : SEARCH_PAUSE_MS,
    );
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
    // `found` only chooses the delay: a new answer must not search again.
  }, [workspaceId, text, blank, records]); // eslint-disable-line react-hooks/exhaustive-deps

  return { results: found === null ? null : found.results, error };
}
