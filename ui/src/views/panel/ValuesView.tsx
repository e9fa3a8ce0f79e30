// An open note's values beside the previous visit, with a trend line per measured thing; or, for
// a patient, the trend of every value.
//
//   <ValuesView note={visit} patientId={visit.patientId} />
//   <ValuesView patientId={patient.id} />

import { useEffect, useState } from 'react';
import { invoke } from '../../api/client';
import type { ProgressSeries, SidePanel as PanelData, ListedVisit } from '../../api/commands';
import { useWorkspace } from '../../app/workspace';
import { formatDate } from '../../components/dates';
import { ChangeBadge } from './ChangeBadge';
import { markDictation } from './dictation_mark';
import { Sparkline } from './Sparkline';

function TrendRow({ series, highlight }: { series: ProgressSeries; highlight?: string }) {
  return (
    <li className="trend__row">
      <div>
        <div>{series.label}</div>
        <div className="small muted">{series.points.map((p) => p.display).join(' → ')}</div>
      </div>
      <Sparkline series={series} highlight={highlight} />
    </li>
  );
}

/** Reads the panel's data afresh whenever the note, its patient or the visits change. */
function usePanelData(note: ListedVisit | undefined, patientId: string): PanelData | null {
  const { ws, visits } = useWorkspace();
  const [data, setData] = useState<{ for: string; panel: PanelData } | null>(null);
  const subject = note ? `v:${note.id}` : `p:${patientId}`;
  useEffect(() => {
    let live = true;
    const args = note
      ? { workspaceId: ws.id, visitId: note.id }
      : { workspaceId: ws.id, patientId };
    invoke('side_panel', args).then(
      (panel) => {
        if (live) setData({ for: subject, panel });
      },
      (error: unknown) => console.error('The side panel could not be read:', error),
    );
    return () => {
      live = false;
    };
    // The visit list and the note's last change are what a reload brings anew.
  }, [ws.id, note?.id, note?.updatedAt, patientId, visits, subject]); // eslint-disable-line react-hooks/exhaustive-deps
  return data !== null && data.for === subject ? data.panel : null;
}

export function ValuesView({ note, patientId }: { note?: ListedVisit; patientId: string }) {
  const { template } = useWorkspace();
  const panel = usePanelData(note, patientId);
  if (panel === null) return null;

  if (note === undefined) {
    return (
      <div className="trend">
        <h2 className="side__head">Trend</h2>
        {panel.series.length === 0 ? (
          <p className="muted small">No values yet. They appear as soon as a note mentions them.</p>
        ) : (
          <ul className="trend__list">
            {panel.series.map((s) => (
              <TrendRow key={s.key} series={s} />
            ))}
          </ul>
        )}
      </div>
    );
  }

  const previous = panel.previous;
  const trending = panel.series.filter((s) => s.points.length > 1);
  return (
    <div>
      <h2 className="side__head">Values this visit</h2>
      <p className="muted small">
        {previous
          ? `Beside visit ${previous.visitNumber}, ${formatDate(previous.date, template.dateFormat)}.`
          : 'First visit on record — nothing to compare yet.'}
      </p>
      {panel.values.length === 0 ? (
        <p className="muted small">No values in this note yet.</p>
      ) : (
        <table className="cmp">
          <thead>
            <tr>
              <th scope="col">Measure</th>
              <th scope="col">{previous ? `Visit ${previous.visitNumber}` : ''}</th>
              <th scope="col">Today</th>
              <th scope="col">
                <span className="visually-hidden">Change</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {panel.values.map((row, index) => {
              const span = row.span;
              const label = row.measurement.label ?? row.measurement.kind;
              return (
                <tr key={`${row.measurement.key ?? label}-${index}`}>
                  <th scope="row">
                    {span ? (
                      <button
                        type="button"
                        className="linkish cmp__pick"
                        title={`“${span.words}”`}
                        onClick={() => markDictation({ visitId: note.id, ...span })}
                      >
                        {label}
                      </button>
                    ) : (
                      label
                    )}
                  </th>
                  <td className="muted">{row.previousText ?? '—'}</td>
                  <td>
                    <b>{row.text}</b>
                  </td>
                  <td>{row.change && <ChangeBadge change={row.change} />}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <div className="trend">
        <h2 className="side__head">Trend</h2>
        {trending.length === 0 ? (
          <p className="muted small">The trend line appears from the second visit.</p>
        ) : (
          <ul className="trend__list">
            {trending.map((s) => (
              <TrendRow key={s.key} series={s} highlight={note.id} />
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
