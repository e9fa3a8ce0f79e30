import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { VisitRecorder } from './VisitRecorder';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

// Just enough of the platform's capture for the recorder: a track that can end, a recorder that
// delivers a chunk a second, an analyser whose frames the test sets.
class FakeTrack extends EventTarget {
  readyState: 'live' | 'ended' = 'live';
  muted = false;
  readonly label: string;
  constructor(label: string) {
    super();
    this.label = label;
  }
  stop() {
    this.readyState = 'ended';
  }
}

let level = 0;
class FakeAudioContext {
  state = 'running';
  createAnalyser() {
    return {
      fftSize: 0,
      getByteTimeDomainData(frame: Uint8Array) {
        frame.forEach((_, i) => (frame[i] = i % 2 ? 128 + level : 128 - level));
      },
    };
  }
  createMediaStreamSource() {
    return { connect: () => undefined };
  }
  resume() {
    return Promise.resolve();
  }
  close() {
    this.state = 'closed';
    return Promise.resolve();
  }
}

class FakeRecorder {
  static isTypeSupported = (type: string) => type === 'audio/webm;codecs=opus';
  state: 'inactive' | 'recording' = 'inactive';
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  onstop: (() => void) | null = null;
  private timer: ReturnType<typeof setInterval> | undefined;
  readonly options?: { mimeType?: string };
  constructor(_stream: unknown, options?: { mimeType?: string }) {
    this.options = options;
  }
  get mimeType() {
    return this.options?.mimeType ?? '';
  }
  start() {
    this.state = 'recording';
    this.timer = setInterval(() => this.ondataavailable?.({ data: new Blob(['x']) }), 1000);
  }
  stop() {
    clearInterval(this.timer);
    this.state = 'inactive';
    this.ondataavailable?.({ data: new Blob(['y']) });
    setTimeout(() => this.onstop?.(), 0);
  }
}

let track: FakeTrack;
let devices: { kind: string; deviceId: string; label: string }[];
const media = new EventTarget() as EventTarget & Record<string, unknown>;

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'performance', 'Date'],
  });
  level = 0;
  track = new FakeTrack('Fake Mic');
  devices = [];
  media.getUserMedia = vi.fn(async () => ({
    getAudioTracks: () => [track],
    getTracks: () => [track],
  }));
  media.enumerateDevices = vi.fn(async () => devices);
  Object.defineProperty(navigator, 'mediaDevices', { value: media, configurable: true });
  vi.stubGlobal('MediaRecorder', FakeRecorder);
  vi.stubGlobal('AudioContext', FakeAudioContext);
});

afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

async function mount(onRecording = vi.fn()) {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(async () =>
    root.render(
      <VisitRecorder onRecording={onRecording} disabled={false} liveTextAllowed={false} />,
    ),
  );
  const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  const press = async (name: string) => {
    const button = [...container.querySelectorAll('button')].find(
      (b) => (b.getAttribute('aria-label') ?? b.textContent) === name,
    );
    if (!button) throw new Error(`no button ${name}: ${container.innerHTML}`);
    await act(async () => button.click());
    await advance(0);
  };
  const alert = () => container.querySelector('[role="alert"]')?.textContent;
  return {
    container,
    onRecording,
    advance,
    press,
    alert,
    unmount: () => act(() => root.unmount()),
  };
}

describe('VisitRecorder', () => {
  it('abandons a silent recording after three seconds, storing nothing', async () => {
    const view = await mount();
    await view.press('Record dictation');
    expect(view.container.textContent).toContain('Recording from: Fake Mic');
    await view.advance(2900);
    expect(view.alert()).toBe('');
    await view.advance(200);
    expect(view.alert()).toBe(
      'No sound is reaching Quillary from Fake Mic. Check that it is the right input and unmuted.',
    );
    await view.advance(2000);
    expect(view.onRecording).not.toHaveBeenCalled();
    expect(track.readyState).toBe('ended');
    expect(view.container.querySelector('[aria-label="Record dictation"]')).not.toBeNull();
  });

  it('records speech until Stop and hands over the audio with its duration', async () => {
    level = 40;
    const view = await mount();
    await view.press('Record dictation');
    await view.advance(5000);
    const stop = view.container.querySelector('[aria-label="Stop and write the note"]');
    expect(stop?.textContent).toBe('Stop · 0:05');
    expect(view.container.querySelector('[role="meter"]')?.getAttribute('aria-valuenow')).toBe(
      '100',
    );
    // Quiet after the first sound does not stop it.
    level = 0;
    await view.advance(4000);
    await view.press('Stop and write the note');
    expect(view.onRecording).toHaveBeenCalledTimes(1);
    const [audio, seconds] = view.onRecording.mock.calls[0]! as [Blob, number];
    expect(audio.type).toBe('audio/webm;codecs=opus');
    expect(audio.size).toBe(10);
    expect(seconds).toBeCloseTo(9, 1);
    expect(view.alert()).toBe('');
  });

  it('counts down the last minute and stops by itself at ten minutes', async () => {
    level = 40;
    const view = await mount();
    await view.press('Record dictation');
    await view.advance(540_000);
    expect(view.container.querySelector('.recorder__device')?.textContent).toBe(
      'Recording from: Fake Mic · 60s left',
    );
    await view.advance(60_500);
    expect(view.onRecording).toHaveBeenCalledTimes(1);
    expect(view.onRecording.mock.calls[0]![1]).toBeGreaterThanOrEqual(600);
  });

  it('abandons the recording when the microphone is disconnected', async () => {
    level = 40;
    const view = await mount();
    await view.press('Record dictation');
    await view.advance(1500);
    await act(async () => track.dispatchEvent(new Event('ended')));
    await view.advance(100);
    expect(view.alert()).toBe(
      'The microphone was disconnected mid-recording. Pick another input and record again.',
    );
    expect(view.onRecording).not.toHaveBeenCalled();
  });

  it.each([
    [{ name: 'NotAllowedError' }, 'Microphone permission is off for Quillary.'],
    [{ name: 'NotReadableError' }, 'The microphone is in use by another app.'],
  ])('explains a refused microphone (%j)', async (failure, start) => {
    media.getUserMedia = vi.fn(async () => {
      throw failure;
    });
    const view = await mount();
    await view.press('Record dictation');
    expect(view.alert()?.startsWith(start)).toBe(true);
  });

  it('says when the window cannot record at all', async () => {
    Object.defineProperty(navigator, 'mediaDevices', { value: undefined, configurable: true });
    const view = await mount();
    await view.press('Record dictation');
    expect(view.alert()).toBe(
      'This window cannot record audio. Upload a recording or type the dictation instead.',
    );
  });

  it.each(['Record dictation', 'Test mic'])(
    '%s: a stream that fails its check is let go with the reason, the mode stays idle',
    async (button) => {
      const enumerations = (media.enumerateDevices as ReturnType<typeof vi.fn>).mock;
      const view = await mount();
      const listedBefore = enumerations.calls.length;
      track.muted = true;
      await view.press(button);
      expect(view.alert()).toBe(
        'That microphone is muted. Unmute it in your sound settings, or pick a different microphone.',
      );
      expect(track.readyState).toBe('ended');
      expect(view.container.querySelector('[aria-label="Record dictation"]')).not.toBeNull();
      // Only a recording looks at the inputs again after a failed check.
      expect(enumerations.calls.length - listedBefore).toBe(button === 'Test mic' ? 0 : 1);
    },
  );

  it.each(['Record dictation', 'Test mic'])(
    '%s: a recorder that cannot start says so and lets the microphone go',
    async (button) => {
      const failing = function MediaRecorder() {
        throw new Error('no encoder');
      };
      vi.stubGlobal('MediaRecorder', Object.assign(failing, { isTypeSupported: () => false }));
      const view = await mount();
      await view.press(button);
      expect(view.alert()).toBe('Could not start the recorder: no encoder');
      expect(track.readyState).toBe('ended');
      expect(view.container.querySelector('[aria-label="Record dictation"]')).not.toBeNull();
    },
  );

  it('goes back to the system default when the chosen microphone is unplugged', async () => {
    devices = [
      { kind: 'audioinput', deviceId: 'default', label: 'Default' },
      { kind: 'audioinput', deviceId: 'usb', label: 'USB Mic' },
      { kind: 'audiooutput', deviceId: 'spk', label: 'Speakers' },
    ];
    const view = await mount();
    const picker = view.container.querySelector('select')!;
    expect([...picker.options].map((o) => o.textContent)).toEqual(['System default', 'USB Mic']);
    await act(async () => {
      picker.value = 'usb';
      picker.dispatchEvent(new Event('change', { bubbles: true }));
    });
    devices = [devices[0]!];
    await act(async () => media.dispatchEvent(new Event('devicechange')));
    await view.advance(0);
    expect(picker.value).toBe('');
    expect(view.container.querySelector('[role="status"]')?.textContent).toBe(
      'The microphone you picked is gone. Back to your system default.',
    );
  });
});
