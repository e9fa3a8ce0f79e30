// The help page: how Quillary works, recording, past notes, records and their export, keys,
// guides and the product's details.
//
//   <HelpPage onReplayTour={marker.reset} onExport={exportRecords} />
//
// `onExport` resolves with the path the export was saved to, or null when it was downloaded.

import { useState } from 'react';
import { AlertLine } from '../../components/AlertLine';
import { useAction } from '../../app/hooks';
import { maker, productDescriptor } from '../../app/product';
import './help.css';

export interface HelpPageProps {
  onReplayTour: () => void;
  onExport: () => Promise<string | null>;
}

export const howItWorksSteps = [
  {
    title: 'Teach it your format',
    body: 'Open Your format and upload three past notes you have already signed — PDF, Word or text. Quillary shows you what it learned: your headings in order, bullets or sentences, how long you usually write, the lines you repeat, how you write your numbers and how you sign off.',
  },
  {
    title: 'Start a visit',
    body: 'Pick the patient (or add one) and press Start visit. Press Record and talk through the visit the way you normally would.',
  },
  {
    title: 'Read the note',
    body: 'When you stop, the note is written in your format. Every section is editable. Lines written in your usual wording are listed above the note so you can check them.',
  },
  {
    title: 'Finalize',
    body: 'Finalize locks the note, seals it into the record of actions and makes the PDF. The values panel keeps every number, and the next visit shows them beside the new ones.',
  },
  {
    title: 'Approve the next plan',
    body: 'After you finalize, Quillary suggests a plan for the next visit from the notes and the trend. It is a draft until you approve it.',
  },
] as const;

export const keyboardHints = [
  { key: 'Tab', what: 'Move between sections of the note' },
  { key: 'Esc', what: 'Close the tour' },
  { key: '⌘/Ctrl + F', what: 'Find in this note' },
] as const;

export function HelpPage({ onReplayTour, onExport }: HelpPageProps) {
  const action = useAction();
  const [savedTo, setSavedTo] = useState<string | null>(null);

  const exportRecords = () =>
    void action.run(async () => {
      setSavedTo(null);
      setSavedTo(await onExport());
    });

  return (
    <article className="help doc-col" aria-labelledby="help-title">
      <h1 id="help-title">Help</h1>
      <p className="muted">
        {productDescriptor.name} · {productDescriptor.descriptor}
      </p>

      <section aria-labelledby="help-how">
        <h2 id="help-how">How it works</h2>
        <ol className="help__steps">
          {howItWorksSteps.map((step) => (
            <li key={step.title}>
              <strong>{step.title}.</strong> {step.body}
            </li>
          ))}
        </ol>
      </section>

      <section aria-labelledby="help-recording">
        <h2 id="help-recording">Recording</h2>
        <p>
          Quillary records from whatever microphone your computer is set to use, and shows its name
          while you record. If nothing is heard in the first three seconds it stops and tells you,
          so a visit is never lost to a muted or disconnected microphone. Use <em>Test mic</em> to
          hear yourself back before a visit. You can also upload a recording, or type and paste.
        </p>
      </section>

      <section aria-labelledby="help-past">
        <h2 id="help-past">Bringing in past notes</h2>
        <p>
          Import past notes reads a folder of PDF, Word and text files, finds each patient, and asks
          you once per patient where to file them. Dates and every number go into the patient&apos;s
          trend, duplicates are merged, and everything becomes searchable.
        </p>
      </section>

      <section aria-labelledby="help-records">
        <h2 id="help-records">Your records</h2>
        <p>
          Notes are kept on this computer. Audio is sent for transcription only through Amazon Web
          Services under a business associate agreement, and only when your practice is connected.
          Every action on a note — written, edited, finalized, exported — is kept in a sealed record
          you can check under <em>Record of actions</em>.
        </p>
        <div className="row">
          <button type="button" className="btn" disabled={action.busy} onClick={exportRecords}>
            Export all records in this workspace
          </button>
        </div>
        {savedTo !== null && (
          <p role="status" className="ok small">
            Saved to {savedTo}
          </p>
        )}
        <AlertLine message={action.error} />
      </section>

      <section aria-labelledby="help-keys">
        <h2 id="help-keys">Keyboard</h2>
        <table className="help__keys" aria-labelledby="help-keys">
          <tbody>
            {keyboardHints.map((hint) => (
              <tr key={hint.key}>
                <th scope="row">
                  <kbd>{hint.key}</kbd>
                </th>
                <td>{hint.what}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </section>

      <section aria-labelledby="help-guides">
        <h2 id="help-guides">Guides</h2>
        <div className="row">
          <a className="link" href="/quick-start.pdf" target="_blank" rel="noreferrer">
            Quick-start guide (PDF)
          </a>
          <button type="button" className="btn btn--small" onClick={onReplayTour}>
            Show the tour again
          </button>
        </div>
      </section>

      <section aria-labelledby="help-about">
        <h2 id="help-about">About</h2>
        <p>
          {productDescriptor.name} {productDescriptor.version}
        </p>
        <p>
          {maker.name} · {maker.place} ·{' '}
          <a className="link" href={`mailto:${maker.support}`}>
            {maker.support}
          </a>
        </p>
        <p>
          Quillary drafts documentation from what you dictate. You review and sign every note; it
          does not diagnose or give medical advice.
        </p>
      </section>
    </article>
  );
}
