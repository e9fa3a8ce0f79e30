// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import {
  clockText,
  frameLevel,
  maxRecordingBytes,
  micOpenMessage,
  pickAudioFormat,
  tooLargeMessage,
  trackProblem,
} from './audio';

function fakeRecorder(supported: (type: string) => boolean): typeof MediaRecorder {
  return { isTypeSupported: supported } as unknown as typeof MediaRecorder;
}

function stream(track?: Partial<MediaStreamTrack>): MediaStream {
  return { getAudioTracks: () => (track ? [track] : []) } as unknown as MediaStream;
}

describe('recorder settings and checks', () => {
  it('prefers mp4, skips formats whose test throws, and falls back to the default', () => {
    expect(pickAudioFormat(fakeRecorder(() => true))).toBe('audio/mp4');
    expect(pickAudioFormat(fakeRecorder((t) => t.startsWith('audio/webm')))).toBe(
      'audio/webm;codecs=opus',
    );
    const throwsOnMp4 = fakeRecorder((t) => {
      if (t === 'audio/mp4') throw new Error('no');
      return t === 'audio/ogg;codecs=opus';
    });
    expect(pickAudioFormat(throwsOnMp4)).toBe('audio/ogg;codecs=opus');
    expect(pickAudioFormat(fakeRecorder(() => false))).toBe('');
    expect(pickAudioFormat(undefined)).toBe('');
  });

  it.each([
    ['NotAllowedError', 'Microphone permission is off for Quillary.'],
    ['SecurityError', 'Microphone permission is off for Quillary.'],
    ['NotFoundError', 'No microphone was found. Plug one in or pick a different input.'],
    ['DevicesNotFoundError', 'No microphone was found.'],
    ['NotReadableError', 'The microphone is in use by another app.'],
    ['TrackStartError', 'The microphone is in use by another app.'],
  ])('explains %s', (name, start) => {
    expect(micOpenMessage({ name, message: 'x' }).startsWith(start)).toBe(true);
  });

  it('passes other failures on with their message', () => {
    expect(micOpenMessage({ name: 'AbortError', message: 'Timed out' })).toBe(
      'Could not open the microphone: Timed out',
    );
    expect(micOpenMessage({ name: 'AbortError' })).toBe(
      'Could not open the microphone: unknown error',
    );
    expect(micOpenMessage(undefined)).toBe('Could not open the microphone: unknown error');
  });

  it('checks the first audio track in order', () => {
    expect(trackProblem(stream())).toBe(
      'The microphone opened but produced no audio. Pick a different microphone and try again.',
    );
    expect(trackProblem(stream({ readyState: 'ended', muted: true }))).toBe(
      'That microphone is no longer connected. Pick a different microphone and try again.',
    );
    expect(trackProblem(stream({ readyState: 'live', muted: true }))).toBe(
      'That microphone is muted. Unmute it in your sound settings, or pick a different microphone.',
    );
    expect(trackProblem(stream({ readyState: 'live', muted: false }))).toBeNull();
  });

  it('turns a frame into the meter level and the sound threshold', () => {
    expect(frameLevel(new Uint8Array(512).fill(128))).toEqual({ level: 0, sound: false });
    // RMS 2 is sound; RMS 1 is not.
    const alternating = (d: number) =>
      Uint8Array.from({ length: 512 }, (_, i) => (i % 2 ? 128 + d : 128 - d));
    expect(frameLevel(alternating(2))).toEqual({ level: 9, sound: true });
    expect(frameLevel(alternating(1))).toEqual({ level: 5, sound: false });
    expect(frameLevel(alternating(127)).level).toBe(100);
  });

  it('writes the elapsed time as minutes and two-digit seconds', () => {
    expect(clockText(0)).toBe('0:00');
    expect(clockText(65)).toBe('1:05');
    expect(clockText(600)).toBe('10:00');
  });

  it("refuses a recording at the size the core refuses it, in the core's words", () => {
    const limits = readFileSync(
      new URL('../../../../common/size_limits.h', import.meta.url),
      'utf8',
    );
    const megabytes = /kMaxRecordingBytes = (\d+)u << 20;/.exec(limits)?.[1];
    expect(megabytes).toBeDefined();
    expect(maxRecordingBytes).toBe(Number(megabytes) * 1024 * 1024);
    expect(tooLargeMessage).toBe(`The recording is larger than ${megabytes} MB.`);
  });
});
