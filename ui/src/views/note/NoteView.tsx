// One visit's note and the whole work on it: the dictation (recorded, uploaded, typed or pasted),
// writing the note, editing its sections, the date of service, finalizing, and once finalized the
// PDF and the text for the chart.
//
//   case 'note': return <NoteView visitId={route.visitId} />;

import { useCallback, useEffect, useRef, useState } from 'react';
import { CommandError, invoke } from '../../api/client';
import type { ListedVisit } from '../../api/commands';
import { downloadExport } from '../../api/download';
import { insideDesktopHost } from '../../api/host';
import { useWorkspace } from '../../app/workspace';
import { formatDate } from '../../components/dates';
import { onDictationMark } from '../panel/dictation_mark';
import { handleRecording, type Readiness } from '../recorder/handleRecording';
import { VisitRecorder } from '../recorder/VisitRecorder';
import { sampleDictationFor } from './samples';
import { SectionEditor } from './SectionEditor';
import './note.css';

const EMPTY_DICTATION = 'There is no dictation yet. Record, upload a recording, or type it in.';
const NOT_AUDIO = 'That file is not a recording. Upload an audio file: m4a, mp3, wav or webm.';

/** An uploaded file the recording hand-off can take: typed as audio, or named as one. */
export function isAudioFile(file: { name: string; type: string }): boolean {
  if (file.type.startsWith('audio/')) return true;
  return file.type === '' && /\.(m4a|mp3|wav|webm)$/i.test(file.name);
}

/** Runs of non-white-space characters. */
export function wordCount(text: string): number {
  return text.split(/\s+/).filter((word) => word !== '').length;
}

/** The hint under a section written much longer than the clinician usually writes there. */
export function longerHint(body: string, typicalWords: number): string | null {
  const words = wordCount(body);
  if (typicalWords > 0 && words > 2.5 * typicalWords && words > 40) {
    return `Longer than your usual ${typicalWords} words here.`;
  }
  return null;
}

function statusText(visit: ListedVisit): string {
  if (visit.status === 'draft') return 'Open';
  if (visit.status === 'finalized') return 'Finalized';
  return `Imported from ${(visit.file ?? '').split(/[\\/]/).pop() ?? ''}`;
}

function messageOf(error: unknown): string {
  if (error instanceof CommandError) return error.message;
  return error instanceof Error ? error.message : String(error);
}

export function NoteView({ visitId }: { visitId: string }) {
  const { ws, patients, visits, template, synthetic, go, reload, putVisit, noteAudited } =
    useWorkspace();
  const visit = visits.find((v) => v.id === visitId);
  const patient = visit ? patients.find((p) => p.id === visit.patientId) : undefined;

  const [dictation, setDictation] = useState('');
  const [busy, setBusy] = useState('');
  const [notice, setNotice] = useState('');
  const [error, setError] = useState('');
  const [exportedPath, setExportedPath] = useState<string | null>(null);
  const [readiness, setReadiness] = useState<Readiness | undefined>(undefined);
  const [confirming, setConfirming] = useState(false);
  const [showDictation, setShowDictation] = useState(false);
  const [shownVisit, setShownVisit] = useState(visitId);
  const dictationBox = useRef<HTMLTextAreaElement>(null);
  const upload = useRef<HTMLInputElement>(null);

  // Another visit starts from its own dictation, without the last one's messages.
  if (shownVisit !== visitId) {
    setShownVisit(visitId);
    setDictation('');
    setNotice('');
    setError('');
    setExportedPath(null);
    setConfirming(false);
    setShowDictation(false);
  }

  // The lists carry no dictations: the box starts from this visit's own, unless typing began.
  const listed = visit !== undefined;
  useEffect(() => {
    if (!listed) return;
    let live = true;
    invoke('get_visit', { workspaceId: ws.id, visitId }).then(
      (whole) => {
        if (live) setDictation((typed) => (typed === '' ? whole.transcript : typed));
      },
      (failure: unknown) => {
        if (live) setError(messageOf(failure));
      },
    );
    return () => {
      live = false;
    };
  }, [ws.id, visitId, listed]);

  useEffect(() => {
    let live = true;
    invoke('service_config').then(
      (config) => {
        if (live) setReadiness(config.transcription);
      },
      () => {
        if (live) setReadiness({ ready: false, reason: 'offline' });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  // A value chosen in the side panel marks the words it came from.
  useEffect(
    () =>
      onDictationMark((mark) => {
        if (mark.visitId !== visitId) return;
        setShowDictation(true);
        window.setTimeout(() => {
          const box = dictationBox.current;
          if (box === null) return;
          box.focus();
          box.setSelectionRange(mark.start, mark.end);
        }, 0);
      }),
    [visitId],
  );

  const ids = { workspaceId: ws.id, visitId };

  /** Runs one record operation; a failure clears the busy message and shows its reason. */
  const perform = useCallback(async (busyText: string, operation: () => Promise<void>) => {
    if (busyText) setBusy(busyText);
    try {
      await operation();
    } catch (failure) {
      console.error(failure);
      setError(messageOf(failure));
    } finally {
      if (busyText) setBusy('');
    }
  }, []);

  const writeNote = async (given?: string) => {
    const text = given ?? dictation;
    if (text.trim() === '') {
      setError(EMPTY_DICTATION);
      return;
    }
    setError('');
    await perform('Writing the note…', async () => {
      // Writing changes this visit alone: its answer takes its place without a reload.
      putVisit(await invoke('compose_draft', { ...ids, dictation: text }));
    });
  };

  if (visit === undefined || patient === undefined) {
    return <p>That note is not in this workspace.</p>;
  }

  const draft = visit.status === 'draft';
  const written = visit.sections.length > 0;
  const dictationOpen = draft && (!written || showDictation);
  const isBusy = busy !== '';
  const date = formatDate(visit.date, template.dateFormat);
  const usual = draft ? visit.sections.flatMap((s) => [...s.fromFormat, ...s.standardWording]) : [];

  const onRecording = (audio: Blob, seconds: number) => {
    void handleRecording(audio, seconds, {
      ...ids,
      synthetic,
      readiness,
      dictation,
      reload,
      writeNote,
      setBusy,
      setNotice,
      setError,
      setDictation,
    });
  };

  const finalize = async () => {
    setError('');
    setNotice('');
    setConfirming(false);
    await perform('Finalizing…', async () => {
      // Finalizing also carries the header's values over to the patient: the whole workspace is
      // read again rather than the note alone.
      await invoke('finalize_sequence', ids);
      await reload();
      setNotice(
        'Finalized. The suggested plan for the next visit is in the panel on the right, for your approval.',
      );
    });
  };

  const exportPdf = async () => {
    setError('');
    await perform('', async () => {
      const file = await invoke('export_visit_pdf', { ...ids, save: insideDesktopHost });
      downloadExport(file);
      // An export adds to the note's record of actions and changes no record.
      noteAudited();
      setExportedPath(file.path);
      setNotice(file.path !== null ? `Saved to ${file.path}` : 'PDF downloaded.');
    });
  };

  const copyText = async () => {
    setError('');
    const { text } = await invoke('note_text', ids).catch((failure: unknown) => {
      setError(messageOf(failure));
      return { text: null };
    });
    if (text === null) return;
    try {
      await navigator.clipboard.writeText(text);
    } catch (failure) {
      // Nothing reached the clipboard: no entry in the record, no notice.
      console.error('The note could not be copied:', failure);
      return;
    }
    await perform('', async () => {
      await invoke('note_copied', ids);
      noteAudited();
      setNotice('Copied. Paste it into your chart.');
    });
  };

  const saveSection = (sectionKey: string, body: string) => {
    setError('');
    void perform('', async () => {
      putVisit(await invoke('edit_section', { ...ids, sectionKey, body }));
    });
  };

  return (
    <article className="note-view" aria-labelledby="note-title">
      <h1 id="note-title">{patient.name}</h1>
      <p className="muted note-view__line">
        Visit {visit.visitNumber} · {date} · {statusText(visit)} ·{' '}
        <button
          type="button"
          className="linkish"
          onClick={() => go({ view: 'patient', patientId: patient.id })}
        >
          All visits
        </button>
      </p>

      {draft && (
        <div className="row note-view__date">
          <label htmlFor="date-of-service">Date of service</label>
          <input
            id="date-of-service"
            type="date"
            value={visit.date}
            onChange={(event) => {
              const chosen = event.target.value;
              if (chosen === '') return;
              setError('');
              void perform('', async () => {
                putVisit(await invoke('set_visit_date', { ...ids, date: chosen }));
              });
            }}
          />
          {written && (
            <button
              type="button"
              className="linkish"
              aria-expanded={showDictation}
              aria-controls="dictation-panel"
              onClick={() => setShowDictation((open) => !open)}
            >
              {showDictation ? 'Hide dictation' : 'Show dictation and recorder'}
            </button>
          )}
        </div>
      )}

      {dictationOpen && (
        <section className="dictation" id="dictation-panel" aria-label="Dictation">
          <VisitRecorder
            disabled={isBusy}
            liveTextAllowed={synthetic}
            onLiveText={setDictation}
            onRecording={onRecording}
          />
          <label className="dictation__label" htmlFor="dictation-box">
            Dictation — what you said, or type and paste here
          </label>
          <textarea
            id="dictation-box"
            ref={dictationBox}
            className="dictation__box"
            rows={8}
            value={dictation}
            onChange={(event) => setDictation(event.target.value)}
          />
          <div className="row">
            <button
              type="button"
              className="btn btn--primary"
              disabled={isBusy}
              onClick={() => void writeNote()}
            >
              {written ? 'Rewrite the note from this dictation' : 'Write the note'}
            </button>
            <button type="button" className="btn" onClick={() => upload.current?.click()}>
              Upload a recording
            </button>
            <input
              ref={upload}
              type="file"
              accept="audio/*,.m4a,.mp3,.wav,.webm"
              hidden
              data-testid="upload-recording"
              onChange={(event) => {
                const file = event.target.files?.[0];
                event.target.value = '';
                if (file === undefined) return;
                if (!isAudioFile(file)) {
                  setNotice('');
                  setError(NOT_AUDIO);
                  return;
                }
                setError('');
                onRecording(file, 0);
              }}
            />
            {synthetic && (
              <button
                type="button"
                className="btn"
                onClick={() => setDictation(sampleDictationFor(visit, visits))}
              >
                Use the sample dictation
              </button>
            )}
          </div>
          {!synthetic && readiness !== undefined && !readiness.ready && (
            <p className="small muted">
              Audio is kept with the visit. Secure transcription (AWS, under a business associate
              agreement) is not connected for this practice yet.
            </p>
          )}
        </section>
      )}

      <div className="note-view__status">
        <p role="status">{busy}</p>
        <p role="status">
          {notice}
          {notice && exportedPath !== null && (
            <>
              {' · '}
              <button
                type="button"
                className="linkish"
                onClick={() =>
                  void invoke('reveal_item_in_dir', { path: exportedPath }).catch((failure) =>
                    setError(messageOf(failure)),
                  )
                }
              >
                Show in folder
              </button>
            </>
          )}
        </p>
        <p role="alert" className="err">
          {error}
        </p>
      </div>

      {written && (
        <>
          {usual.length > 0 && (
            <section className="review" aria-labelledby="review-head">
              <h2 id="review-head" className="review__head">
                Written in your usual wording — check before you finalize:
              </h2>
              <ul>
                {usual.map((line, index) => (
                  <li key={index}>{line}</li>
                ))}
              </ul>
            </section>
          )}

          <section className="sheet" aria-label="The note">
            <div className="sheet__header">
              {visit.header.map((line, index) => (
                <div key={index}>{line === '' ? '\u00a0' : line}</div>
              ))}
            </div>
            {visit.sections.map((section) => {
              const hint = draft ? longerHint(section.body, section.typicalWords) : null;
              return (
                <div className="sheet__section" key={section.key}>
                  <h3 className="sheet__heading">{section.heading}</h3>
                  {draft && section.body.trim() === '' && (
                    <p className="small muted">
                      Nothing dictated for this section. Type here or leave it out.
                    </p>
                  )}
                  <SectionEditor section={section} editable={draft} onSave={saveSection} />
                  {hint && <p className="small hint">{hint}</p>}
                </div>
              );
            })}
            <div className="sheet__signoff">
              {visit.signoff.map((line, index) => (
                <div key={index}>{line === '' ? '\u00a0' : line}</div>
              ))}
            </div>
            <div className="sheet__foot small">
              <span>
                {patient.name} · {date}
                {synthetic ? ' · Synthetic records' : ''} · Quillary
              </span>
              <span>Powered by Orvane</span>
            </div>
          </section>

          <div className="row note-view__actions">
            {draft ? (
              confirming ? (
                <>
                  <span>Lock this note for {patient.name} and add it to the record?</span>
                  <button
                    type="button"
                    className="btn btn--primary"
                    disabled={isBusy}
                    onClick={() => void finalize()}
                  >
                    Finalize now
                  </button>
                  <button type="button" className="btn" onClick={() => setConfirming(false)}>
                    Keep editing
                  </button>
                </>
              ) : (
                <button
                  type="button"
                  className="btn btn--primary"
                  data-coach="finalize"
                  disabled={isBusy}
                  onClick={() => setConfirming(true)}
                >
                  Finalize note
                </button>
              )
            ) : (
              <>
                {visit.status === 'finalized' && visit.finalizedAt && (
                  <span className="muted">
                    Finalized {new Date(visit.finalizedAt).toLocaleString()}
                  </span>
                )}
                <button
                  type="button"
                  className="btn"
                  disabled={isBusy}
                  onClick={() => void exportPdf()}
                >
                  Export PDF
                </button>
                <button
                  type="button"
                  className="btn"
                  disabled={isBusy}
                  onClick={() => void copyText()}
                >
                  Copy as text
                </button>
              </>
            )}
          </div>
        </>
      )}
    </article>
  );
}
