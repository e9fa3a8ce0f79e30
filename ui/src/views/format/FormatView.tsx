// "Your format": teaching Quillary the clinician's note format from past notes, and showing back
// in plain words everything it learned.
//
//   <WorkspaceContext.Provider value={workspace}>
//     <FormatView />
//   </WorkspaceContext.Provider>
//
// Reading and learning are the core's (teach_from_files, teach_from_samples); the headings,
// sign-off and dates as a note writes them come from format_preview, the example values from
// phrasing_preview. This screen only assembles the words around them.

import { useEffect, useRef, useState, type ChangeEvent, type DragEvent } from 'react';
import { CommandError, invoke } from '../../api/client';
import { bytesToBase64 } from '../../api/base64';
import { tooLargeFiles } from '../../components/file_size';
import type {
  FormatPreview,
  HeaderLine,
  NoteTemplate,
  TeachResult,
  TemplateSection,
} from '../../api/commands';
import { useWorkspace } from '../../app/workspace';
import './format.css';

export const NOTE_FILE_TYPES = '.pdf,.docx,.txt,.text,.md';

// ---- Words around what was learned ---------------------------------------------------------

export function headingStyleSentence(style: NoteTemplate['headingStyle']): string {
  const numbering =
    style.numbering === 'none'
      ? 'not numbered'
      : style.numbering === 'roman'
        ? 'Roman numerals'
        : 'numbered';
  const letterCase =
    style.case === 'upper'
      ? 'ALL CAPITALS'
      : style.case === 'title'
        ? 'Title Case'
        : 'sentence case';
  const colon = style.colon ? 'ending in a colon' : 'no colon';
  const inline = style.inline ? 'text starts on the heading line' : 'text starts on the next line';
  return `Headings are ${[numbering, letterCase, colon, inline].join(', ')}.`;
}

export function sectionManner(section: TemplateSection): string {
  let text = section.style === 'bullets' ? `Bullets (${section.bullet})` : 'Sentences';
  text += ` · about ${section.medianWords} words`;
  if (section.presence < 1) text += ` · in ${Math.floor(section.presence * 100 + 0.5)}% of notes`;
  return text;
}

export function stockLine(phrase: { text: string; always: boolean }): string {
  const shown = `“${phrase.text.replaceAll('{n}', '#')}”`;
  return phrase.always ? `${shown} — every note` : shown;
}

/** The first eight texts the phrasing was learned from, across kinds in the record's order. */
export function evidenceTexts(measureStyle: NoteTemplate['measureStyle']): string[] {
  const evidence = measureStyle['evidence'];
  if (typeof evidence !== 'object' || evidence === null) return [];
  const texts: string[] = [];
  for (const list of Object.values(evidence as Record<string, unknown>)) {
    if (!Array.isArray(list)) continue;
    for (const text of list) if (typeof text === 'string') texts.push(text);
  }
  return texts.slice(0, 8);
}

function headerPlaceholder(slot: string): string {
  if (slot === 'other') return 'carried from last note';
  if (slot === 'date') return 'date of service';
  return slot;
}

export function headerPreviewLine(line: HeaderLine): string {
  if (line.kind === 'static') return line.text ?? '';
  const gap = line.gap ? line.gap : '    ';
  return (line.fields ?? [])
    .map((field) => {
      const value = field.constant ?? `[${headerPlaceholder(field.slot)}]`;
      return `${field.label}${field.sep}${value}`;
    })
    .join(gap);
}

// The style profile stays loose in the command types; read each habit defensively.
interface Wording {
  patientTerm: string;
  opener: string;
  denies: boolean;
  sideLetters: boolean;
  abbreviations: [string, string][];
  forms: string[];
  slashPairs: string[];
}

const FORM_ORDER = ['freq', 'duration', 'minutes', 'setsReps', 'perDay'] as const;

/** A frequency or dose form with its placeholders filled as an example would read. */
export function formExample(form: string): string {
  return form.replace(/\{[nsr]\}/g, '2').replaceAll('{w}', 'twice');
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

export function wordingOf(phrasing: NoteTemplate['phrasing']): Wording {
  const expressions = (phrasing['expressions'] ?? {}) as Record<string, unknown>;
  const abbreviations = Array.isArray(phrasing['abbreviations'])
    ? (phrasing['abbreviations'] as unknown[]).filter(
        (pair): pair is [string, string] =>
          Array.isArray(pair) &&
          pair.length === 2 &&
          typeof pair[0] === 'string' &&
          typeof pair[1] === 'string',
      )
    : [];
  const slashPairs = Array.isArray(phrasing['slashPairs'])
    ? (phrasing['slashPairs'] as unknown[]).filter((p): p is string => typeof p === 'string')
    : [];
  return {
    patientTerm: textOr(phrasing['patientTerm'], 'Patient'),
    opener: textOr(phrasing['opener'], 'Patient reports'),
    denies: phrasing['denies'] !== false,
    sideLetters: phrasing['sideLetters'] === true,
    abbreviations,
    forms: FORM_ORDER.map((name) => expressions[name]).filter(
      (form): form is string => typeof form === 'string' && form !== '',
    ),
    slashPairs,
  };
}

// ---- Reading files -------------------------------------------------------------------------

async function namedBytes(file: File) {
  return { name: file.name, bytesBase64: bytesToBase64(new Uint8Array(await file.arrayBuffer())) };
}

function messageOf(error: unknown): string {
  console.error(error);
  if (error instanceof CommandError) return error.message;
  return 'Something went wrong. Try again.';
}

// ---- The screen ----------------------------------------------------------------------------

export function FormatView() {
  const { ws, template, learned, synthetic, reload } = useWorkspace();
  const [reading, setReading] = useState(false);
  const [errors, setErrors] = useState<string[]>([]);
  const [dragging, setDragging] = useState(false);
  const [chips, setChips] = useState<string[] | null>(null);
  const [preview, setPreview] = useState<FormatPreview | null>(null);
  const readingRef = useRef(false);

  // The previews follow whatever template the workspace holds, including after a teaching.
  useEffect(() => {
    let live = true;
    Promise.all([
      invoke('phrasing_preview', { workspaceId: ws.id }),
      invoke('format_preview', { workspaceId: ws.id }),
    ]).then(
      ([phrasing, format]) => {
        if (!live) return;
        setChips(phrasing.chips);
        setPreview(format);
      },
      (error: unknown) => {
        if (live) setErrors([messageOf(error)]);
      },
    );
    return () => {
      live = false;
    };
  }, [ws.id, template]);

  const teach = async (read: () => Promise<TeachResult>) => {
    if (readingRef.current) return;
    readingRef.current = true;
    setReading(true);
    setErrors([]);
    try {
      const result = await read();
      setErrors(result.errors);
      await reload();
    } catch (error) {
      setErrors([messageOf(error)]);
    } finally {
      readingRef.current = false;
      setReading(false);
    }
  };

  const teachWithFiles = (files: File[]) => {
    if (files.length === 0) return;
    // The notes go to the core in one request: too large a file is named, and nothing is sent.
    const tooLarge = tooLargeFiles(files);
    if (tooLarge !== null) {
      setErrors(tooLarge);
      return;
    }
    void teach(async () =>
      invoke('teach_from_files', {
        workspaceId: ws.id,
        files: await Promise.all(files.map(namedBytes)),
      }),
    );
  };

  const teachWithSamples = () => {
    void teach(() => invoke('teach_from_samples', { workspaceId: ws.id }));
  };

  const onChoose = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    // Choosing the same files again must read them again.
    event.target.value = '';
    teachWithFiles(files);
  };

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    if (!dragging) setDragging(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    // Moving over the zone's own children is not leaving it.
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)) {
      return;
    }
    setDragging(false);
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    teachWithFiles(Array.from(event.dataTransfer.files));
  };

  const wording = wordingOf(template.phrasing);
  const evidence = evidenceTexts(template.measureStyle);

  return (
    <div className="format-view stack">
      <header className="page-head">
        <div>
          <h1>Your format</h1>
          <p className="meta">
            {learned
              ? `Learned from ${template.learnedFrom.map((entry) => entry.name).join(', ')}.`
              : 'Upload three of your own past notes — PDF, Word or text.'}
          </p>
        </div>
      </header>

      <section className="panel stack" aria-label="Teach your format">
        <div
          className="drop"
          data-over={dragging ? 'true' : undefined}
          onDragEnter={onDragOver}
          onDragOver={onDragOver}
          onDragLeave={onDragLeave}
          onDrop={onDrop}
        >
          <span>Drop three notes here, or</span>
          <label className="btn btn--primary" aria-disabled={reading || undefined}>
            Choose notes
            <input
              type="file"
              className="visually-hidden"
              multiple
              accept={NOTE_FILE_TYPES}
              disabled={reading}
              onChange={onChoose}
            />
          </label>
        </div>
        {synthetic && (
          <p>
            <button type="button" className="linkish" disabled={reading} onClick={teachWithSamples}>
              Use the three sample notes (Word, PDF, text)
            </button>
          </p>
        )}
        <div role="status">{reading && <p className="small muted">Reading your notes…</p>}</div>
        {errors.map((error, i) => (
          <p key={`e${i}`} className="err small">
            {error}
          </p>
        ))}
        {template.warnings.map((warning, i) => (
          <p key={`w${i}`} className="small muted">
            {warning}
          </p>
        ))}
      </section>

      <section className="panel stack" aria-labelledby="fmt-sections">
        <h2 id="fmt-sections">Sections, in your order</h2>
        <p>{headingStyleSentence(template.headingStyle)}</p>
        <table className="fmt-table">
          <thead>
            <tr>
              <th scope="col">Heading</th>
              <th scope="col">What goes there</th>
              <th scope="col">How you write it</th>
            </tr>
          </thead>
          <tbody>
            {template.sections.map((section, i) => (
              <tr key={section.key}>
                <td className="h">{preview?.headings[i] ?? section.heading}</td>
                <td>{preview?.roles[i] ?? ''}</td>
                <td>
                  <div>{sectionManner(section)}</div>
                  {section.stock.map((phrase, j) => (
                    <div key={j} className="stock">
                      {stockLine(phrase)}
                    </div>
                  ))}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </section>

      <section className="panel stack" aria-labelledby="fmt-numbers">
        <h2 id="fmt-numbers">Numbers, the way you write them</h2>
        <p>Whatever is dictated — “cervical flexion is forty degrees” — is written like this:</p>
        <ul className="chips" aria-label="Example values">
          {(chips ?? []).map((chip, i) => (
            <li key={i} className="chip">
              {chip}
            </li>
          ))}
        </ul>
        {evidence.length > 0 && (
          <p className="small muted">
            From your notes: {evidence.map((text) => `“${text}”`).join(', ')}
          </p>
        )}
      </section>

      <section className="panel stack" aria-labelledby="fmt-wording">
        <h2 id="fmt-wording">Your wording</h2>
        <ul className="fmt-wording">
          <li>
            You refer to the patient as <b>{wording.patientTerm}</b> and open history lines with{' '}
            <b>“{wording.opener}”</b>.
          </li>
          {wording.denies && (
            <li>
              Negatives are written as <b>“{wording.patientTerm} denies …”</b>.
            </li>
          )}
          {wording.sideLetters && (
            <li>
              Sides are written as <b>R</b> and <b>L</b>.
            </li>
          )}
          {wording.abbreviations.length > 0 && (
            <li>
              Abbreviations you use:{' '}
              {wording.abbreviations
                .map(([phrase, abbreviation]) => `${abbreviation} (${phrase})`)
                .join(', ')}
              .
            </li>
          )}
          {wording.forms.length > 0 && (
            <li>
              Frequencies and doses: {wording.forms.map((f) => `“${formExample(f)}”`).join(', ')}.
            </li>
          )}
          {wording.slashPairs.length > 0 && <li>Paired terms: {wording.slashPairs.join(', ')}.</li>}
        </ul>
      </section>

      <section className="panel stack" aria-labelledby="fmt-ends">
        <h2 id="fmt-ends">Top and bottom of the note</h2>
        <div className="note__header" aria-label="Header preview">
          {template.header.map((line, i) => (
            <div key={i}>{headerPreviewLine(line)}</div>
          ))}
        </div>
        {template.signoff.length === 0 ? (
          <p className="muted small">No sign-off block found.</p>
        ) : (
          preview && (
            <div className="note__signoff" aria-label="Sign-off preview">
              {preview.signoff.join('\n')}
            </div>
          )
        )}
        {preview && <p>Dates are written {preview.dateExample}.</p>}
      </section>
    </div>
  );
}
