// The start page of a workspace: today's date, whether notes follow a learned format, the first
// steps before any note, and today's and open notes.
//
//   case 'today': return <TodayView />;

import { invoke } from '../../api/client';
import type { ListedVisit } from '../../api/commands';
import { AlertLine } from '../../components/AlertLine';
import { formatDate, todayDate } from '../../components/dates';
import { RouteLink } from '../../components/RouteLink';
import { statusLabels } from '../../components/status';
import { useAction } from '../../app/hooks';
import { useShell } from '../../app/shell_context';
import { useWorkspace } from '../../app/workspace';
import './today.css';

/** "Monday, July 6." in the user's locale. */
export function todayHeading(now: Date = new Date(), locale?: string): string {
  return `${now.toLocaleDateString(locale, { weekday: 'long', month: 'long', day: 'numeric' })}.`;
}

/** Visits dated today or still open, most recently changed first. */
export function todayAndOpen(visits: readonly ListedVisit[], today: string): ListedVisit[] {
  return visits
    .filter((v) => v.date === today || v.status === 'draft')
    .sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0));
}

function FirstNoteAction() {
  const { ws, patients, go, reload } = useWorkspace();
  const { requestNewPatient } = useShell();
  const action = useAction();
  const first = patients[0];

  const start = () => {
    if (first === undefined) {
      // Without a patient there is nobody to write for: the new-patient form comes first.
      go({ view: 'today' });
      requestNewPatient();
      return;
    }
    void action.run(async () => {
      const visit = await invoke('create_visit', { workspaceId: ws.id, patientId: first.id });
      await reload();
      go({ view: 'note', visitId: visit.id });
    });
  };

  return (
    <div className="doc-col">
      <button
        type="button"
        className="btn btn--primary today__first"
        disabled={action.busy}
        onClick={start}
      >
        Record your first note.
      </button>
      <AlertLine message={action.error} />
    </div>
  );
}

function ThreeSteps() {
  const { patients } = useWorkspace();
  const first = patients[0];
  return (
    <section className="panel doc-col" aria-labelledby="three-steps">
      <h2 className="panel__title" id="three-steps">
        Try it in three steps
      </h2>
      <ol className="today__steps">
        <li>
          <RouteLink to={{ view: 'format' }}>Your format</RouteLink> → use the three sample notes (a
          Word file, a PDF and a text file).
        </li>
        <li>
          Open{' '}
          {first !== undefined ? (
            <RouteLink to={{ view: 'patient', patientId: first.id }}>{first.name}</RouteLink>
          ) : (
            <span>a patient</span>
          )}{' '}
          and start a visit. Record, or use the sample dictation.
        </li>
        <li>
          Finalize, then start a second visit. The values panel shows visit one&apos;s numbers next
          to today&apos;s.
        </li>
      </ol>
    </section>
  );
}

export function TodayView() {
  const { patients, visits, template, learned, synthetic, go } = useWorkspace();
  const today = todayDate();
  const listed = todayAndOpen(visits, today);
  const nameOf = (patientId: string) => patients.find((p) => p.id === patientId)?.name ?? '';
  const noDictation = !visits.some((v) => v.source === 'dictated');

  return (
    <div className="today stack-lg">
      <header>
        <h1>{todayHeading()}</h1>
        {learned ? (
          <p className="muted">Notes are written in your format.</p>
        ) : (
          <p className="muted">
            Notes use a plain layout until Quillary learns your format.{' '}
            <button type="button" className="linkish" onClick={() => go({ view: 'format' })}>
              Teach it your format
            </button>
          </p>
        )}
      </header>

      {noDictation && (synthetic ? <ThreeSteps /> : <FirstNoteAction />)}

      {listed.length > 0 && (
        <section className="panel" aria-labelledby="today-open">
          <h2 className="panel__title" id="today-open">
            Today and open notes
          </h2>
          <table className="table" aria-labelledby="today-open">
            <tbody>
              {listed.map((visit) => (
                <tr key={visit.id}>
                  <td>
                    <RouteLink to={{ view: 'note', visitId: visit.id }}>
                      {nameOf(visit.patientId)}
                    </RouteLink>
                  </td>
                  <td>
                    Visit {visit.visitNumber} · {formatDate(visit.date, template.dateFormat)}
                  </td>
                  <td>{statusLabels[visit.status]}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      )}
    </div>
  );
}
