// The left rail of an open workspace: the way to today, the format and the import, the search
// across patients and notes, the patient list and the new-patient form.
//
//   <nav className="app__rail" aria-label="Patients"><PatientRail /></nav>

import { useId, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { invoke } from '../../api/client';
import { AlertLine } from '../../components/AlertLine';
import { TextField } from '../../components/TextField';
import { todayDate } from '../../components/dates';
import { useAction } from '../../app/hooks';
import { useShell } from '../../app/shell_context';
import { useWorkspace, type Route } from '../../app/workspace';
import { todayCountText } from './railModel';
import { useRailSearch } from './useRailSearch';
import './rail.css';

export function PatientRail() {
  const { ws, patients, visits, learned, route, go, reload } = useWorkspace();
  const { newPatientRequests } = useShell();
  const [search, setSearch] = useState('');
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState('');
  const [dob, setDob] = useState('');
  const action = useAction();
  const ids = useId();
  const newPatientButton = useRef<HTMLButtonElement>(null);

  // A request from elsewhere (the first-note action) opens the form.
  const [seenRequests, setSeenRequests] = useState(newPatientRequests);
  if (seenRequests !== newPatientRequests) {
    setSeenRequests(newPatientRequests);
    setFormOpen(true);
    setSearch('');
  }

  const { results, error: searchError } = useRailSearch(ws.id, search, visits);
  const nameOf = (patientId: string) => patients.find((p) => p.id === patientId)?.name ?? '';
  const openNotePatients = new Set(
    visits.filter((v) => v.status === 'draft').map((v) => v.patientId),
  );
  const routePatientId =
    route.view === 'patient'
      ? route.patientId
      : route.view === 'note'
        ? visits.find((v) => v.id === route.visitId)?.patientId
        : undefined;

  const navItem = (target: Route, current: boolean) => ({
    className: 'rail__item',
    'aria-current': current ? ('page' as const) : undefined,
    onClick: () => go(target),
  });

  const closeForm = (restoreFocus: boolean) => {
    setFormOpen(false);
    if (restoreFocus) requestAnimationFrame(() => newPatientButton.current?.focus());
  };

  const addPatient = (event: FormEvent) => {
    event.preventDefault();
    const trimmed = name.trim();
    if (trimmed === '') return;
    void action.run(async () => {
      const patient = await invoke('create_patient', {
        workspaceId: ws.id,
        name: trimmed,
        dob: dob === '' ? null : dob,
      });
      setName('');
      setDob('');
      setFormOpen(false);
      await reload();
      go({ view: 'patient', patientId: patient.id });
    });
  };

  const onFormKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeForm(true);
    }
  };

  return (
    <div className="rail">
      <ul className="rail__group" aria-label="Workspace">
        <li>
          <button type="button" {...navItem({ view: 'today' }, route.view === 'today')}>
            Today <span className="rail__count">{todayCountText(visits, todayDate())}</span>
          </button>
        </li>
        <li>
          <button
            type="button"
            data-coach="format"
            {...navItem({ view: 'format' }, route.view === 'format')}
          >
            Your format <span className="rail__count">{learned ? 'learned' : 'not set'}</span>
          </button>
        </li>
        <li>
          <button type="button" {...navItem({ view: 'import' }, route.view === 'import')}>
            Import past notes
          </button>
        </li>
      </ul>

      <div className="rail__search">
        <label htmlFor={`${ids}-search`} className="visually-hidden">
          Search patients and notes
        </label>
        <input
          id={`${ids}-search`}
          type="search"
          placeholder="Search patients and notes"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
      </div>

      {results !== null ? (
        <section className="rail__section" aria-labelledby={`${ids}-found`}>
          <h2 className="rail__title" id={`${ids}-found`} aria-live="polite">
            {results.patients.length + results.visits.length} found
          </h2>
          <ul className="rail__group">
            {results.patients.map((patient) => (
              <li key={patient.id}>
                <button
                  type="button"
                  {...navItem(
                    { view: 'patient', patientId: patient.id },
                    routePatientId === patient.id,
                  )}
                >
                  {patient.name}
                </button>
              </li>
            ))}
            {results.visits.map((visit) => (
              <li key={visit.id}>
                <button
                  type="button"
                  {...navItem(
                    { view: 'note', visitId: visit.id },
                    route.view === 'note' && route.visitId === visit.id,
                  )}
                >
                  {nameOf(visit.patientId)} <span className="rail__count">{visit.date}</span>
                </button>
              </li>
            ))}
          </ul>
        </section>
      ) : (
        <section className="rail__section" aria-labelledby={`${ids}-patients`}>
          <h2 className="rail__title" id={`${ids}-patients`}>
            Patients
          </h2>
          <ul className="rail__group">
            {patients.length === 0 && <li className="rail__empty">No patients yet.</li>}
            {patients.map((patient) => (
              <li key={patient.id}>
                <button
                  type="button"
                  {...navItem(
                    { view: 'patient', patientId: patient.id },
                    routePatientId === patient.id,
                  )}
                >
                  <span className="rail__name">{patient.name}</span>
                  {openNotePatients.has(patient.id) && (
                    <span
                      className="rail__dot"
                      role="img"
                      aria-label="Open note"
                      title="Open note"
                    />
                  )}
                </button>
              </li>
            ))}
            <li>
              {formOpen ? (
                <form
                  className="rail__form"
                  aria-label="New patient"
                  onSubmit={addPatient}
                  onKeyDown={onFormKey}
                >
                  <TextField
                    label="Patient name"
                    autoFocus
                    autoComplete="off"
                    value={name}
                    onChange={setName}
                  />
                  <TextField label="Date of birth" type="date" value={dob} onChange={setDob} />
                  <div className="row">
                    <button
                      type="submit"
                      className="btn btn--primary btn--small"
                      disabled={action.busy}
                    >
                      Add patient
                    </button>
                    <button
                      type="button"
                      className="btn btn--small"
                      onClick={() => closeForm(true)}
                    >
                      Cancel
                    </button>
                  </div>
                </form>
              ) : (
                <button
                  type="button"
                  className="rail__item rail__new"
                  ref={newPatientButton}
                  onClick={() => setFormOpen(true)}
                >
                  + New patient
                </button>
              )}
            </li>
          </ul>
        </section>
      )}
      <AlertLine message={action.error ?? searchError} />
    </div>
  );
}
