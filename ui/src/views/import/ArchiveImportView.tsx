// "Import past notes": reading an archive of past notes, grouping it by patient, and filing each
// group once the clinician has said where it goes.
//
//   <WorkspaceContext.Provider value={workspace}>
//     <ArchiveImportView />
//   </WorkspaceContext.Provider>
//
// Reading a file, grouping and filing are the core's (import_read_file, import_plan,
// import_commit); dates are written in the template's date format; files are read one command each, so the screen can count them, stay
// responsive and stop. Reading stores nothing: a reading that is stopped leaves no trace.

import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import { CommandError, invoke } from '../../api/client';
import { bytesToBase64 } from '../../api/base64';
import { tooLargeFiles } from '../../components/file_size';
import type { ArchiveNote, ImportGroup, ImportPlan, Patient } from '../../api/commands';
import { useWorkspace } from '../../app/workspace';
import { formatDate } from '../../components/dates';
import './import.css';

export const ARCHIVE_FILE_TYPES = '.pdf,.docx,.txt,.text,.md';
const ARCHIVE_FILE_NAME = /\.(pdf|docx|txt|text|md)$/i;
export const NO_FILES_MESSAGE = 'No PDF, Word or text files were found there.';
/** Files read at once: enough to hide each round trip, few enough to keep the page answering. */
const READING_AT_ONCE = 4;

/** One file to read: its name, its path inside the chosen folder (or ""), its size and bytes. */
export interface ArchiveSource {
  name: string;
  path: string;
  size: number;
  bytesBase64: () => Promise<string>;
}

export function fromFile(file: File): ArchiveSource {
  return {
    name: file.name,
    // A folder's files carry their path from the folder's name down; chosen files carry none.
    path: file.webkitRelativePath ?? '',
    size: file.size,
    bytesBase64: async () => bytesToBase64(new Uint8Array(await file.arrayBuffer())),
  };
}

// ---- Words ---------------------------------------------------------------------------------

export function plural(count: number, one: string, many = `${one}s`): string {
  return `${count} ${count === 1 ? one : many}`;
}

export function baseName(path: string): string {
  return path.replace(/^.*[\\/]/, '');
}

type DateWriter = (isoDate: string) => string;

function datedRange(notes: ArchiveNote[]): [string, string] | null {
  const dates = notes.map((note) => note.date).filter((d): d is string => d !== null && d !== '');
  dates.sort();
  const [first, last] = [dates[0], dates.at(-1)];
  return first !== undefined && last !== undefined ? [first, last] : null;
}

export function groupSummary(group: ImportGroup, writeDate: DateWriter): string {
  let text = plural(group.notes.length, 'note');
  const range = datedRange(group.notes);
  if (range) text += `, ${writeDate(range[0])} to ${writeDate(range[1])}`;
  const values = group.notes.reduce((sum, note) => sum + note.measures.length, 0);
  text += ` · ${plural(values, 'value')}`;
  if (group.duplicates.length > 0)
    text += ` · ${plural(group.duplicates.length, 'duplicate')} merged`;
  if (group.undated.length > 0) {
    text += ` · ${group.undated.length} without a date (filed as today — check them)`;
  }
  return text;
}

export function duplicatesLine(group: ImportGroup): string {
  return (
    group.duplicates
      // "of" is another file of the archive, or the text "a note already in Quillary".
      .map(({ file, of }) => `${baseName(file)} is the same visit as ${baseName(of)}`)
      .join('; ')
  );
}

export function unmatchedLine(unmatched: ArchiveNote[]): string {
  return (
    `No patient name found in: ${unmatched.map((note) => baseName(note.file)).join(', ')}. ` +
    'Add a “Patient:” line or name the file “Last_First_date”.'
  );
}

export function resultLine(added: number): string {
  return added > 0 ? `${plural(added, 'visit')} added.` : 'Skipped.';
}

function messageOf(error: unknown): string {
  console.error(error);
  if (error instanceof CommandError) return error.message;
  return 'Something went wrong. Try again.';
}

// ---- The screen ----------------------------------------------------------------------------

interface Progress {
  done: number;
  total: number;
}

export function ArchiveImportView() {
  const { ws, patients, template, synthetic, reload } = useWorkspace();
  const [busy, setBusy] = useState<string | null>(null);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [plan, setPlan] = useState<ImportPlan | null>(null);
  const [messages, setMessages] = useState<string[]>([]);
  const [stopped, setStopped] = useState(false);
  const [choices, setChoices] = useState<Record<string, string>>({});
  const [results, setResults] = useState<Record<string, number>>({});
  // The reading under way; a new reading, a cancel or leaving the screen retires it.
  const runRef = useRef(0);
  const folderRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    // The folder chooser is the file chooser asked for a folder; React has no prop for it.
    if (folderRef.current) folderRef.current.webkitdirectory = true;
    return () => {
      runRef.current += 1;
    };
  }, []);

  const readArchive = async (chosen: ArchiveSource[]) => {
    const kept = chosen.filter((source) => ARCHIVE_FILE_NAME.test(source.name));
    if (kept.length === 0) {
      setMessages([NO_FILES_MESSAGE]);
      return;
    }
    const run = ++runRef.current;
    const current = () => runRef.current === run;
    setBusy(`Reading ${plural(kept.length, 'file')}…`);
    setProgress({ done: 0, total: kept.length });
    setMessages([]);
    setStopped(false);
    setPlan(null);
    setResults({});
    setChoices({});

    try {
      const outcomes: ({ note: ArchiveNote } | { error: string })[] = new Array(kept.length);
      let next = 0;
      let done = 0;
      const worker = async () => {
        while (current() && next < kept.length) {
          const index = next++;
          const source = kept[index];
          if (source === undefined) break;
          // Each file is one request: one too large is neither read nor sent, and says so.
          const tooLarge = tooLargeFiles([source]);
          outcomes[index] = tooLarge
            ? { error: tooLarge.join(' ') }
            : await invoke('import_read_file', {
                name: source.name,
                path: source.path,
                bytesBase64: await source.bytesBase64(),
              });
          done += 1;
          if (current()) setProgress({ done, total: kept.length });
        }
      };
      await Promise.all(Array.from({ length: Math.min(READING_AT_ONCE, kept.length) }, worker));
      if (!current()) return;

      const notes: ArchiveNote[] = [];
      const errors: string[] = [];
      for (const outcome of outcomes) {
        if ('note' in outcome) notes.push(outcome.note);
        else errors.push(outcome.error);
      }
      const plan = await invoke('import_plan', { workspaceId: ws.id, notes });
      if (!current()) return;
      setPlan(plan);
      setChoices(Object.fromEntries(plan.groups.map((g) => [g.key, g.matchId ?? 'new'])));
      setMessages(errors);
    } catch (error) {
      if (current()) setMessages([messageOf(error)]);
    } finally {
      if (current()) {
        setBusy(null);
        setProgress(null);
      }
    }
  };

  const cancelReading = () => {
    runRef.current += 1;
    setBusy(null);
    setProgress(null);
    setStopped(true);
  };

  const onChoose = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    event.target.value = '';
    // A chooser closed without a choice delivers nothing; that is not an empty folder.
    if (files.length === 0 && event.target !== folderRef.current) return;
    void readArchive(files.map(fromFile));
  };

  const readSampleArchive = async () => {
    try {
      const files = await invoke('sample_archive_files');
      await readArchive(
        files.map((file) => ({
          name: file.name,
          path: '',
          size: Math.floor((file.bytesBase64.length * 3) / 4),
          bytesBase64: () => Promise.resolve(file.bytesBase64),
        })),
      );
    } catch (error) {
      setMessages([messageOf(error)]);
    }
  };

  const confirm = async (group: ImportGroup) => {
    const choice = choices[group.key] ?? 'new';
    if (choice === 'skip') {
      setResults((r) => ({ ...r, [group.key]: 0 }));
      return;
    }
    setBusy(`Bringing in ${group.name}…`);
    try {
      const { added } = await invoke('import_commit', {
        workspaceId: ws.id,
        group,
        target: choice,
      });
      setResults((r) => ({ ...r, [group.key]: added }));
      await reload();
      setBusy(null);
    } catch (error) {
      // Nothing of this group is shown as filed; the message says why.
      setMessages([messageOf(error)]);
      setBusy(null);
    }
  };

  const readingFiles = progress !== null;
  const writeDate = (iso: string) => formatDate(iso, template.dateFormat);

  return (
    <div className="import-view stack">
      <header className="page-head">
        <div>
          <h1>Import past notes</h1>
          <p className="meta">
            Point Quillary at your archive. Every note becomes a dated visit with its numbers in the
            trend, and all of it is searchable.
          </p>
        </div>
      </header>

      <section className="panel stack" aria-label="Choose your archive">
        <div className="row">
          <label className="btn btn--primary" aria-disabled={readingFiles || undefined}>
            Choose a folder
            <input
              ref={folderRef}
              type="file"
              className="visually-hidden"
              multiple
              disabled={readingFiles}
              onChange={onChoose}
            />
          </label>
          <label className="btn" aria-disabled={readingFiles || undefined}>
            Choose files
            <input
              type="file"
              className="visually-hidden"
              multiple
              accept={ARCHIVE_FILE_TYPES}
              disabled={readingFiles}
              onChange={onChoose}
            />
          </label>
          {synthetic && (
            <button
              type="button"
              className="btn"
              disabled={busy !== null}
              onClick={() => void readSampleArchive()}
            >
              Use the sample archive
            </button>
          )}
        </div>
        <p className="small muted">
          PDF, Word (.docx) and plain text. Files stay on this computer.
        </p>
        <div role="status" className="small">
          {busy}
        </div>
        {progress && (
          <div className="import-progress row">
            <progress value={progress.done} max={progress.total} aria-label="Files read" />
            <span className="small muted">
              Reading {progress.done} of {plural(progress.total, 'file')}…
            </span>
            <button type="button" className="btn btn--small" onClick={cancelReading}>
              Cancel
            </button>
          </div>
        )}
        {stopped && <p className="small muted">Reading stopped. Nothing was imported.</p>}
        {messages.map((message, i) => (
          <p key={i} className="err small">
            {message}
          </p>
        ))}
      </section>

      {plan && (
        <section className="panel stack" aria-labelledby="import-found">
          <h2 id="import-found">{plural(plan.groups.length, 'patient')} found</h2>
          <p className="small muted">
            Confirm each patient once. Every note for that patient follows.
          </p>
          {plan.groups.map((group) => (
            <GroupBlock
              key={group.key}
              group={group}
              patients={patients}
              writeDate={writeDate}
              choice={choices[group.key] ?? 'new'}
              onChoice={(value) => setChoices((c) => ({ ...c, [group.key]: value }))}
              result={results[group.key]}
              busy={busy !== null}
              onConfirm={() => void confirm(group)}
            />
          ))}
          {plan.unmatched.length > 0 && <p className="small">{unmatchedLine(plan.unmatched)}</p>}
        </section>
      )}
    </div>
  );
}

interface GroupBlockProps {
  group: ImportGroup;
  patients: Patient[];
  writeDate: DateWriter;
  choice: string;
  onChoice: (value: string) => void;
  result: number | undefined;
  busy: boolean;
  onConfirm: () => void;
}

function GroupBlock(props: GroupBlockProps) {
  const { group, patients, writeDate, choice, result, busy } = props;
  const fieldId = `import-target-${group.key}`;
  return (
    <article className="import-group stack" aria-label={group.name}>
      <h3>
        {group.name}
        {group.dob && <span className="small muted"> · born {writeDate(group.dob)}</span>}
      </h3>
      <p className="small">{groupSummary(group, writeDate)}</p>
      {group.duplicates.length > 0 && <p className="small muted">{duplicatesLine(group)}</p>}
      {result === undefined ? (
        <div className="row">
          <label htmlFor={fieldId} className="small">
            File these notes under
          </label>
          <select
            id={fieldId}
            value={choice}
            onChange={(event) => props.onChoice(event.target.value)}
          >
            <option value="new">A new patient: {group.name}</option>
            {patients.map((patient) => (
              <option key={patient.id} value={patient.id}>
                {patient.id === group.matchId && group.matchReason
                  ? `${patient.name} — ${group.matchReason}`
                  : patient.name}
              </option>
            ))}
            <option value="skip">Do not import</option>
          </select>
          <button
            type="button"
            className="btn btn--primary"
            disabled={busy}
            onClick={props.onConfirm}
          >
            Confirm
          </button>
        </div>
      ) : (
        <p className="ok">{resultLine(result)}</p>
      )}
    </article>
  );
}
