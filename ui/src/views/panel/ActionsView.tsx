// The open note's record of actions, newest first, with the state of its hash chain.
//
//   <ActionsView note={visit} />

import { useEffect, useState } from 'react';
import { invoke } from '../../api/client';
import type { AuditEntry, ChainCheck, ListedVisit } from '../../api/commands';
import { useWorkspace } from '../../app/workspace';

export function ActionsView({ note }: { note: ListedVisit }) {
  const { ws, visits, auditRevision } = useWorkspace();
  const [entries, setEntries] = useState<AuditEntry[]>([]);
  // Keeps its last value while a reload is under way.
  const [check, setCheck] = useState<{ check: ChainCheck; count: number } | null>(null);

  useEffect(() => {
    let live = true;
    invoke('list_audit', { workspaceId: ws.id, visitId: note.id }).then(
      (result) => {
        if (!live) return;
        setEntries(result.entries);
        setCheck({ check: result.check, count: result.entries.length });
      },
      (error: unknown) => console.error('The record of actions could not be read:', error),
    );
    return () => {
      live = false;
    };
  }, [ws.id, note.id, note.updatedAt, visits, auditRevision]);

  return (
    <div>
      <h2 className="side__head">Record of actions</h2>
      {check === null ? (
        <p className="chain">Checking…</p>
      ) : check.check.ok ? (
        <p className="chain ok">
          Chain intact — {check.count} entries, each sealed to the one before.
        </p>
      ) : (
        <p className="chain err">Chain broken: {check.check.reason}</p>
      )}
      <ol className="audit">
        {[...entries].reverse().map((entry) => (
          <li key={entry.id}>
            <div>
              <b>{entry.action.replaceAll('-', ' ')}</b> · {new Date(entry.ts).toLocaleString()}
            </div>
            <div className="muted small">
              {entry.actor}
              {entry.detail ? ` · ${entry.detail}` : ''}
            </div>
            <code className="audit__hash">{entry.hash.slice(0, 24)}…</code>
          </li>
        ))}
      </ol>
    </div>
  );
}
