// One patient's visits: who they are, how many visits are on record, the action that starts or
// continues a note, and the visits table, newest first.
//
//   case 'patient': return <PatientView patientId={route.patientId} />;

import { invoke } from '../../api/client';
import type { ListedVisit, Patient } from '../../api/commands';
import { AlertLine } from '../../components/AlertLine';
import { formatDate } from '../../components/dates';
import { RouteLink } from '../../components/RouteLink';
import { statusLabels } from '../../components/status';
import { useAction } from '../../app/hooks';
import { useWorkspace } from '../../app/workspace';
import './patient.css';

/** Newest first: by date, then by visit number. */
export function visitsNewestFirst(
  visits: readonly ListedVisit[],
  patientId: string,
): ListedVisit[] {
  return visits
    .filter((v) => v.patientId === patientId)
    .sort((a, b) =>
      a.date !== b.date ? (a.date < b.date ? 1 : -1) : b.visitNumber - a.visitNumber,
    );
}

/** "Born 05/09/1975 · 3 visits on record · brought in from past notes" */
export function patientSummary(patient: Patient, visitCount: number, dateFormat: string): string {
  let text = patient.dob ? `Born ${formatDate(patient.dob, dateFormat)} · ` : '';
  text += `${visitCount} ${visitCount === 1 ? 'visit' : 'visits'} on record`;
  if (patient.source === 'imported') text += ' · brought in from past notes';
  return text;
}

function fileName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}

export function PatientView({ patientId }: { patientId: string }) {
  const { ws, patients, visits, template, go, reload } = useWorkspace();
  const action = useAction();
  const patient = patients.find((p) => p.id === patientId);
  if (patient === undefined) return null;

  const rows = visitsNewestFirst(visits, patient.id);
  const openNote = rows.find((v) => v.status === 'draft');

  const startVisit = () =>
    void action.run(async () => {
      const visit = await invoke('create_visit', { workspaceId: ws.id, patientId: patient.id });
      await reload();
      go({ view: 'note', visitId: visit.id });
    });

  return (
    <div className="patient stack-lg">
      <header>
        <h1>{patient.name}</h1>
        <p className="muted">{patientSummary(patient, rows.length, template.dateFormat)}</p>
      </header>
      <section className="panel" aria-labelledby="patient-visits">
        <div className="patient__head">
          <h2 className="panel__title" id="patient-visits">
            Visits
          </h2>
          {openNote !== undefined ? (
            <button
              type="button"
              className="btn btn--primary"
              onClick={() => go({ view: 'note', visitId: openNote.id })}
            >
              Continue open note
            </button>
          ) : (
            <button
              type="button"
              className="btn btn--primary"
              disabled={action.busy}
              onClick={startVisit}
            >
              Start visit {rows.length + 1}
            </button>
          )}
        </div>
        <AlertLine message={action.error} />
        {rows.length === 0 ? (
          <p className="muted">
            No visits yet. Start the first one, or bring in past notes with Import.
          </p>
        ) : (
          <table className="table" aria-labelledby="patient-visits">
            <thead>
              <tr>
                <th scope="col">Visit</th>
                <th scope="col">Date</th>
                <th scope="col">Status</th>
                <th scope="col">Values</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((visit) => (
                <tr key={visit.id}>
                  <td>
                    <RouteLink to={{ view: 'note', visitId: visit.id }}>
                      Visit {visit.visitNumber}
                    </RouteLink>
                  </td>
                  <td>{formatDate(visit.date, template.dateFormat)}</td>
                  <td>
                    {statusLabels[visit.status]}
                    {visit.status === 'imported' && visit.file ? ` · ${fileName(visit.file)}` : ''}
                  </td>
                  <td>{visit.measures.length}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}
