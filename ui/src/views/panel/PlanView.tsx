// The plan for the next visit: suggested from the patient's notes and numbers, edited and
// approved by the clinician.
//
//   <PlanView key={visit.id} note={visit} />   // a fresh key resets the text being edited

import { useState } from 'react';
import { invoke } from '../../api/client';
import type { ListedVisit, Visit } from '../../api/commands';
import { useWorkspace } from '../../app/workspace';

export function PlanView({ note }: { note: ListedVisit }) {
  const { ws, putVisit } = useWorkspace();
  const plan = note.plan;
  const [text, setText] = useState(plan?.text ?? '');
  const [shownFor, setShownFor] = useState(plan?.text);
  const [working, setWorking] = useState(false);
  // The text area starts again from the stored plan whenever that changes.
  if (plan?.text !== shownFor) {
    setShownFor(plan?.text);
    setText(plan?.text ?? '');
  }

  // A plan belongs to its note alone: the answered note takes its place without a reload.
  const run = async (action: () => Promise<Visit>) => {
    setWorking(true);
    try {
      putVisit(await action());
    } catch (error) {
      console.error('The plan could not be saved:', error);
    } finally {
      setWorking(false);
    }
  };
  const args = { workspaceId: ws.id, visitId: note.id };
  const suggest = () => run(() => invoke('suggest_plan', args));

  if (plan === undefined) {
    return (
      <div className="plan">
        <h2 className="side__head">Plan for the next visit</h2>
        <p className="muted small">
          Suggested from this patient&apos;s notes and numbers once the note is written.
        </p>
        <button
          type="button"
          className="btn"
          disabled={note.sections.length === 0 || working}
          onClick={suggest}
        >
          Suggest a plan
        </button>
      </div>
    );
  }

  const approved = plan.status === 'approved';
  return (
    <div className="plan">
      <h2 className="side__head">Plan for the next visit</h2>
      <span className="label">
        {approved && plan.approvedAt
          ? `Approved ${new Date(plan.approvedAt).toLocaleDateString()}`
          : 'Draft — for your approval'}
      </span>
      <label className="visually-hidden" htmlFor="plan-text">
        Plan for the next visit
      </label>
      <textarea
        id="plan-text"
        className="plan__text"
        value={text}
        readOnly={approved}
        rows={Math.max(4, text.split('\n').length + 1)}
        onChange={(event) => setText(event.target.value)}
      />
      {!approved && (
        <div className="row">
          <button
            type="button"
            className="btn btn--primary btn--small"
            disabled={working}
            onClick={() => run(() => invoke('save_plan', { ...args, text, approve: true }))}
          >
            Approve plan
          </button>
          <button
            type="button"
            className="btn btn--small"
            disabled={working}
            onClick={() => run(() => invoke('save_plan', { ...args, text, approve: false }))}
          >
            Save changes
          </button>
          <button type="button" className="btn btn--small" disabled={working} onClick={suggest}>
            Suggest again
          </button>
        </div>
      )}
      <p className="muted small">Why these suggestions:</p>
      <ul className="plan__basis small">
        {plan.basis.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
      <p className="muted small">
        Suggestions only. Clinical decisions are yours; nothing here is a diagnosis.
      </p>
    </div>
  );
}
