// The recorder's fixed settings and the checks and messages around opening a microphone.
//
//   const type = pickAudioFormat();                     // "audio/mp4" in the desktop window
//   const problem = trackProblem(stream);               // null when the stream is usable
//   catch (error) { show(micOpenMessage(error)); }

export const silenceLevel = 2;
export const silenceTimeoutMs = 3000;
export const maxRecordingSeconds = 600;
export const meterPeriodMs = 100;
export const analyserSize = 512;
export const clockPeriodMs = 250;
export const chunkPeriodMs = 1000;
export const countdownFromSeconds = 540;
export const testLengthMs = 2000;
export const transcriptionPollMs = 3000;
export const transcriptionLimitMs = 180000;
/** The largest recording the core stores, in bytes (kMaxRecordingBytes of the core). */
export const maxRecordingBytes = 45 * 1024 * 1024;
export const tooLargeMessage = 'The recording is larger than 45 MB.';

export const audioFormats = [
  'audio/mp4',
  'audio/webm;codecs=opus',
  'audio/webm',
  'audio/ogg;codecs=opus',
] as const;

/** The first format the platform's recorder supports, or "" for the recorder's own default. */
export function pickAudioFormat(
  recorder: typeof MediaRecorder | undefined = globalThis.MediaRecorder,
): string {
  if (recorder === undefined || typeof recorder.isTypeSupported !== 'function') return '';
  for (const format of audioFormats) {
    try {
      if (recorder.isTypeSupported(format)) return format;
    } catch {
      // A support test that fails counts as unsupported.
    }
  }
  return '';
}

export const noCaptureMessage =
  'This window cannot record audio. Upload a recording or type the dictation instead.';

/** What to tell the user when the platform refused to open the microphone. */
export function micOpenMessage(error: unknown): string {
  const { name, message } = (error ?? {}) as { name?: unknown; message?: unknown };
  switch (name) {
    case 'NotAllowedError':
    case 'SecurityError':
      return 'Microphone permission is off for Quillary. Turn it on in System Settings → Privacy & Security → Microphone (Windows: Settings → Privacy → Microphone), then press Record again.';
    case 'NotFoundError':
    case 'DevicesNotFoundError':
      return 'No microphone was found. Plug one in or pick a different input.';
    case 'NotReadableError':
    case 'TrackStartError':
      return 'The microphone is in use by another app. Close the call or recording app and try again.';
    default:
      return `Could not open the microphone: ${typeof message === 'string' && message !== '' ? message : 'unknown error'}`;
  }
}

/** Why an opened stream cannot be recorded from, or null. */
export function trackProblem(stream: MediaStream): string | null {
  const track = stream.getAudioTracks()[0];
  if (track === undefined) {
    return 'The microphone opened but produced no audio. Pick a different microphone and try again.';
  }
  if (track.readyState !== 'live') {
    return 'That microphone is no longer connected. Pick a different microphone and try again.';
  }
  if (track.muted) {
    return 'That microphone is muted. Unmute it in your sound settings, or pick a different microphone.';
  }
  return null;
}

/** The meter's percentage and whether the frame counts as sound, from time-domain bytes. */
export function frameLevel(samples: Uint8Array): { level: number; sound: boolean } {
  let sum = 0;
  for (const sample of samples) sum += (sample - 128) ** 2;
  const rms = samples.length === 0 ? 0 : Math.sqrt(sum / samples.length);
  return { level: Math.min(100, Math.round((rms / 128) * 600)), sound: rms >= silenceLevel };
}

/** "m:ss" */
export function clockText(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
