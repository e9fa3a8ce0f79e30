import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../api/client';
import { alsoAnswer, answer, calls, callsOf } from '../../testing/fake_client';
import { maxRecordingBytes } from './audio';
import { handleRecording, type HandOff } from './handleRecording';

vi.mock('../../api/client', async (importActual) => ({
  ...(await importActual<typeof import('../../api/client')>()),
  invoke: (await import('../../testing/fake_client')).invoke,
}));

let now = 0;
beforeEach(() => {
  now = 1_000_000;
  vi.spyOn(Date, 'now').mockImplementation(() => now);
  answer({ attach_recording: () => ({ id: 'f_1' }), note_transcribed: () => ({}) });
});
afterEach(() => vi.restoreAllMocks());

function handOff(patch: Partial<HandOff> = {}) {
  const seen: string[] = [];
  const to: HandOff = {
    workspaceId: 'w_practice',
    visitId: 'v_1',
    synthetic: false,
    readiness: { ready: true },
    dictation: '',
    reload: vi.fn(async () => {
      seen.push('reload');
    }),
    writeNote: vi.fn(async (text?: string) => {
      seen.push(`write:${text ?? '(box)'}`);
    }),
    setBusy: (m) => seen.push(`busy:${m}`),
    setNotice: (m) => seen.push(`notice:${m}`),
    setError: (m) => seen.push(`error:${m}`),
    setDictation: (m) => seen.push(`dictation:${m}`),
    // Each wait moves the clock on by the time waited.
    wait: async (ms) => {
      now += ms;
    },
    ...patch,
  };
  return { to, seen };
}

const audio = new Blob([new Uint8Array([1, 2, 3])], { type: 'audio/webm' });

describe('handleRecording', () => {
  it('stores the recording first, with its type and duration', async () => {
    const { to, seen } = handOff({ synthetic: true });
    await handleRecording(audio, 4.6, to);
    expect(callsOf('attach_recording')).toEqual([
      {
        workspaceId: 'w_practice',
        visitId: 'v_1',
        audioBase64: 'AQID',
        mediaType: 'audio/webm',
        duration: 4.6,
      },
    ]);
    expect(seen[0]).toBe('reload');
    expect(seen[1]).toBe(
      'notice:Recording saved with this visit. In the Synthetic records workspace, type or paste the dictation (or use the sample) to write the note.',
    );
  });

  it('writes the note from the box in the sample workspace when the box holds text', async () => {
    const { to, seen } = handOff({ synthetic: true, dictation: 'Pain is six out of ten.' });
    await handleRecording(audio, 3, to);
    expect(seen).toEqual(['reload', 'write:(box)']);
    expect(callsOf('start_transcription')).toEqual([]);
  });

  it.each([[undefined], [{ ready: false, reason: 'offline' }]])(
    'keeps the recording and says so when transcription is not ready (%j)',
    async (readiness) => {
      const { to, seen } = handOff({ readiness });
      await handleRecording(audio, 3, to);
      expect(seen).toEqual([
        'reload',
        'notice:Recording saved with this visit. Secure transcription switches on when your practice is connected. Type or paste the dictation to write the note now.',
      ]);
    },
  );

  it('shows the refusal and stores nothing more when the recording cannot be stored', async () => {
    answer({
      attach_recording: () => {
        throw new CommandError('invalid_arguments', 'The recording is empty.');
      },
    });
    const { to, seen } = handOff();
    await handleRecording(new Blob([], { type: 'audio/webm' }), 0, to);
    expect(seen).toEqual(['busy:', 'error:The recording is empty.']);
    expect(calls.map(([name]) => name)).toEqual(['attach_recording']);
  });

  it('refuses a recording over the size limit before reading it, and sends nothing', async () => {
    const { to, seen } = handOff();
    // Never read: a file this size is refused from its size alone.
    const huge = { size: maxRecordingBytes + 1, type: 'audio/wav' } as Blob;
    await handleRecording(huge, 0, to);
    expect(seen).toEqual(['busy:', 'error:The recording is larger than 45 MB.']);
    expect(calls).toEqual([]);
  });

  it('says why when the workspace cannot be read again after storing', async () => {
    const { to, seen } = handOff({
      reload: async () => {
        throw new CommandError('failed', 'Quillary could not be reached.');
      },
    });
    await handleRecording(audio, 2, to);
    expect(seen).toEqual(['busy:', 'error:Quillary could not be reached.']);
    expect(callsOf('start_transcription')).toEqual([]);
  });

  it('transcribes, audits the text and writes the note from it', async () => {
    let polls = 0;
    alsoAnswer({
      start_transcription: () => ({ ok: true, jobId: 'job-7' }),
      transcription_status: () =>
        ++polls < 3
          ? { status: 'IN_PROGRESS' }
          : { status: 'COMPLETED', transcript: 'Pain is four out of ten.' },
    });
    const { to, seen } = handOff();
    await handleRecording(audio, 12, to);
    expect(callsOf('start_transcription')).toEqual([
      { workspaceId: 'w_practice', visitId: 'v_1', duration: 12 },
    ]);
    expect(callsOf('transcription_status')).toEqual([
      { jobId: 'job-7' },
      { jobId: 'job-7' },
      { jobId: 'job-7' },
    ]);
    expect(callsOf('note_transcribed')).toEqual([
      { workspaceId: 'w_practice', visitId: 'v_1', transcript: 'Pain is four out of ten.' },
    ]);
    expect(seen).toEqual([
      'reload',
      'busy:Transcribing securely…',
      'dictation:Pain is four out of ten.',
      'write:Pain is four out of ten.',
    ]);
  });

  it.each([
    [{ ok: false, message: 'The service is busy.' }, 'The service is busy.'],
    [{ ok: false }, 'Transcription did not start. Your recording is saved; try again.'],
    [{ ok: true }, 'Transcription did not start. Your recording is saved; try again.'],
  ])('a start answered %j shows "%s"', async (reply, message) => {
    alsoAnswer({ start_transcription: () => reply });
    const { to, seen } = handOff();
    await handleRecording(audio, 12, to);
    expect(seen.slice(-2)).toEqual(['busy:', `error:${message}`]);
    expect(callsOf('transcription_status')).toEqual([]);
  });

  it.each([
    [{ status: 'FAILED', message: 'Audio could not be read.' }, 'Audio could not be read.'],
    [{ status: 'FAILED' }, 'Transcription failed. Your recording is saved; try again.'],
  ])('a job answered %j shows "%s"', async (status, message) => {
    alsoAnswer({
      start_transcription: () => ({ ok: true, jobId: 'j' }),
      transcription_status: () => status,
    });
    const { to, seen } = handOff();
    await handleRecording(audio, 12, to);
    expect(seen.slice(-2)).toEqual(['busy:', `error:${message}`]);
    expect(callsOf('note_transcribed')).toEqual([]);
  });

  it('gives up on a job still in progress after three minutes of polls every three seconds', async () => {
    alsoAnswer({
      start_transcription: () => ({ ok: true, jobId: 'j' }),
      transcription_status: () => ({ status: 'IN_PROGRESS' }),
    });
    const { to, seen } = handOff();
    await handleRecording(audio, 12, to);
    expect(callsOf('transcription_status')).toHaveLength(60);
    expect(seen.slice(-2)).toEqual([
      'busy:',
      'error:Transcription is taking longer than three minutes. Your recording is saved with this visit; try again shortly.',
    ]);
  });
});
