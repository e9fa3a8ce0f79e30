// What the note view does with a finished recording or an uploaded audio file: store it with the
// visit first, then (in a connected practice) transcribe it and write the note from the text.
//
//   await handleRecording(file, 0, {
//     workspaceId, visitId, synthetic, readiness, dictation: box, reload,
//     writeNote, setBusy, setNotice, setError, setDictation,
//   });

import { bytesToBase64 } from '../../api/base64';
import { invoke } from '../../api/client';
import {
  maxRecordingBytes,
  tooLargeMessage,
  transcriptionLimitMs,
  transcriptionPollMs,
} from './audio';

export interface Readiness {
  ready: boolean;
  reason?: string;
}

export interface HandOff {
  workspaceId: string;
  visitId: string;
  synthetic: boolean;
  /** Absent until the service configuration was read. */
  readiness: Readiness | undefined;
  /** The dictation box as it is now. */
  dictation: string;
  reload: () => Promise<void>;
  /** Writes the note from the given text (the note view's "Write the note"). */
  writeNote: (text?: string) => Promise<void>;
  setBusy: (message: string) => void;
  setNotice: (message: string) => void;
  setError: (message: string) => void;
  setDictation: (text: string) => void;
  /** Waits between polls; the clock is the page's. */
  wait?: (ms: number) => Promise<void>;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function bytesOf(audio: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error('The recording could not be read.'));
    reader.readAsArrayBuffer(audio);
  });
}

export async function handleRecording(audio: Blob, duration: number, to: HandOff): Promise<void> {
  const ids = { workspaceId: to.workspaceId, visitId: to.visitId };
  // Refused before it is read: written out as base64 it would not even reach the core.
  if (audio.size > maxRecordingBytes) {
    to.setBusy('');
    to.setError(tooLargeMessage);
    return;
  }
  // Stored before anything else, so a recording is never lost to a later step.
  try {
    const bytes = await bytesOf(audio);
    await invoke('attach_recording', {
      ...ids,
      audioBase64: bytesToBase64(bytes),
      mediaType: audio.type,
      duration,
    });
    await to.reload();
  } catch (error) {
    to.setBusy('');
    to.setError(messageOf(error));
    return;
  }

  if (to.synthetic) {
    if (to.dictation.trim() !== '') {
      await to.writeNote();
      return;
    }
    to.setNotice(
      'Recording saved with this visit. In the Synthetic records workspace, type or paste the dictation (or use the sample) to write the note.',
    );
    return;
  }
  if (to.readiness === undefined || !to.readiness.ready) {
    to.setNotice(
      'Recording saved with this visit. Secure transcription switches on when your practice is connected. Type or paste the dictation to write the note now.',
    );
    return;
  }

  to.setBusy('Transcribing securely…');
  let jobId: string | undefined;
  try {
    const started = await invoke('start_transcription', { ...ids, duration });
    if (started.ok && started.jobId) jobId = started.jobId;
    else {
      to.setBusy('');
      to.setError(
        started.message || 'Transcription did not start. Your recording is saved; try again.',
      );
      return;
    }
  } catch (error) {
    console.error('Transcription did not start:', error);
    to.setBusy('');
    to.setError('Transcription did not start. Your recording is saved; try again.');
    return;
  }

  const wait = to.wait ?? sleep;
  const since = Date.now();
  while (Date.now() - since < transcriptionLimitMs) {
    await wait(transcriptionPollMs);
    let status;
    try {
      status = await invoke('transcription_status', { jobId });
    } catch (error) {
      // A poll that does not get through is tried again at the next turn.
      console.error('A transcription poll failed:', error);
      continue;
    }
    if (status.status === 'COMPLETED' && typeof status.transcript === 'string') {
      to.setDictation(status.transcript);
      try {
        await invoke('note_transcribed', { ...ids, transcript: status.transcript });
      } catch (error) {
        to.setBusy('');
        to.setError(messageOf(error));
        return;
      }
      await to.writeNote(status.transcript);
      return;
    }
    if (status.status === 'FAILED') {
      to.setBusy('');
      to.setError(status.message || 'Transcription failed. Your recording is saved; try again.');
      return;
    }
  }
  to.setBusy('');
  to.setError(
    'Transcription is taking longer than three minutes. Your recording is saved with this visit; try again shortly.',
  );
}
