// The page shown when no workspace is open: open one, sign up or sign in by the e-mailed link, or
// look around in the synthetic records.
//
//   <WelcomeScreen error={linkError} workspaces={list} onOpen={open} onRedeem={redeem}
//                  onOpenSample={openSample} />
//
// `onRedeem` answers the message to show, or null when the link opened a workspace.

import { useId, useState, type FormEvent } from 'react';
import { invoke } from '../../api/client';
import type { Workspace } from '../../api/commands';
import { AlertLine } from '../../components/AlertLine';
import { TextField } from '../../components/TextField';
import { messageOf } from '../../app/hooks';
import './welcome.css';

export interface WelcomeScreenProps {
  error: string | null;
  workspaces: Workspace[];
  onOpen: (workspaceId: string) => Promise<void>;
  onRedeem: (link: string) => Promise<string | null>;
  onOpenSample: () => Promise<void>;
}

export function workspaceLabel(workspace: Workspace): string {
  if (workspace.kind === 'sample') return 'Synthetic records workspace';
  return workspace.email ? `${workspace.name} · ${workspace.email}` : workspace.name;
}

const UNREACHABLE = 'Could not reach the sign-up service. Check the connection and try again.';
const REFUSED = 'That did not go through. Check the email address and try again.';

function refFromAddress(): string | null {
  return new URLSearchParams(window.location.search).get('ref');
}

export function WelcomeScreen({
  error: linkError,
  workspaces,
  onOpen,
  onRedeem,
  onOpenSample,
}: WelcomeScreenProps) {
  const [error, setError] = useState<string | null>(linkError);
  // The root's link check may finish after this screen is shown: its message then replaces
  // whatever was shown, as the one set last.
  const [shownLinkError, setShownLinkError] = useState(linkError);
  if (linkError !== shownLinkError) {
    setShownLinkError(linkError);
    if (linkError !== null) setError(linkError);
  }

  const [busy, setBusy] = useState(false);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [practice, setPractice] = useState('');
  const [seats, setSeats] = useState('1-2');
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [link, setLink] = useState('');
  const ids = useId();

  const busyWhile = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy(false);
    }
  };

  const requestLink = (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    void busyWhile(async () => {
      let reason: string | undefined = 'unreachable';
      let ok = false;
      try {
        const answer = await invoke('request_sign_in_link', {
          name,
          email,
          practice,
          seats,
          ref: refFromAddress(),
        });
        ok = answer.ok;
        reason = answer.reason;
      } catch {
        // A request that could not be made at all counts as unreachable.
      }
      if (ok) setSentTo(email);
      else setError(reason === 'unreachable' ? UNREACHABLE : REFUSED);
    });
  };

  const redeem = (event: FormEvent) => {
    event.preventDefault();
    if (busy || link === '') return;
    void busyWhile(async () => {
      const message = await onRedeem(link);
      if (message !== null) setError(message);
    });
  };

  return (
    <main className="welcome" aria-labelledby={`${ids}-title`}>
      <img
        className="welcome__lockup"
        src="/quillary-lockup.svg"
        width={260}
        alt="Quillary — Clinical documentation"
      />
      <header className="welcome__head">
        <h1 id={`${ids}-title`}>
          Talk for ninety seconds. Get back the note you would have typed.
        </h1>
        <p className="welcome__lead">
          Quillary learns your note format from three of your own past notes, writes every visit in
          it, and keeps each patient&apos;s numbers side by side from visit to visit.
        </p>
      </header>

      {workspaces.length > 0 && (
        <section className="choice" aria-labelledby={`${ids}-open`}>
          <h2 id={`${ids}-open`}>Open a workspace</h2>
          <ul className="stack welcome__list">
            {workspaces.map((workspace) => (
              <li key={workspace.id}>
                <button
                  type="button"
                  className="btn"
                  disabled={busy}
                  onClick={() => void busyWhile(() => onOpen(workspace.id))}
                >
                  {workspaceLabel(workspace)}
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}

      <section className="choice" aria-labelledby={`${ids}-start`}>
        <h2 id={`${ids}-start`}>Start</h2>
        {sentTo !== null ? (
          <p role="status">
            We sent a link to <strong>{sentTo}</strong>. Open it on this computer, or paste it
            below.
          </p>
        ) : (
          <form className="welcome__form" onSubmit={requestLink}>
            <TextField
              label="Your name"
              required
              autoComplete="name"
              value={name}
              onChange={setName}
            />
            <TextField
              label="Work email"
              type="email"
              required
              autoComplete="email"
              value={email}
              onChange={setEmail}
            />
            <TextField
              label="Practice name"
              required
              autoComplete="organization"
              value={practice}
              onChange={setPractice}
            />
            <label className="field">
              <span>Clinicians</span>
              <select value={seats} onChange={(e) => setSeats(e.target.value)}>
                <option value="1-2">1 or 2</option>
                <option value="3+">3 or more</option>
              </select>
            </label>
            <div className="row">
              <button type="submit" className="btn btn--primary" disabled={busy}>
                Send my link
              </button>
            </div>
          </form>
        )}
        <form className="welcome__form welcome__paste" onSubmit={redeem}>
          <TextField
            label="Already have the link? Paste it here"
            autoComplete="off"
            spellCheck={false}
            value={link}
            onChange={setLink}
          />
          <div className="row">
            <button type="submit" className="btn" disabled={busy || link === ''}>
              Open my workspace
            </button>
          </div>
        </form>
      </section>

      <section className="choice" aria-labelledby={`${ids}-look`}>
        <h2 id={`${ids}-look`}>Look around first</h2>
        <p>
          A workspace filled with made-up patients, so you can try every step without touching a
          real record.
        </p>
        <div className="row">
          <button
            type="button"
            className="btn"
            disabled={busy}
            onClick={() => void busyWhile(onOpenSample)}
          >
            Open the Synthetic records workspace
          </button>
        </div>
      </section>

      <AlertLine message={error} />

      <footer className="welcome-foot">Powered by Orvane</footer>
    </main>
  );
}
