// The recorder in the note's dictation panel: the microphone picker, a level meter, a test
// recording, and the recording itself, which stops on its own when nothing is heard in the first
// three seconds, when the microphone goes away, or at ten minutes.
//
//   <VisitRecorder
//     disabled={busy !== ''}
//     liveTextAllowed={synthetic}
//     onLiveText={setDictation}
//     onRecording={(audio, seconds) => handleRecording(audio, seconds, handOff)}
//   />

import { useCallback, useEffect, useRef, useState } from 'react';
import {
  analyserSize,
  chunkPeriodMs,
  clockPeriodMs,
  clockText,
  countdownFromSeconds,
  frameLevel,
  maxRecordingSeconds,
  meterPeriodMs,
  micOpenMessage,
  noCaptureMessage,
  pickAudioFormat,
  silenceTimeoutMs,
  testLengthMs,
  trackProblem,
} from './audio';
import './recorder.css';

type Mode = 'idle' | 'recording' | 'testing';

interface Device {
  id: string;
  label: string;
}

interface Props {
  onRecording: (audio: Blob, durationSeconds: number) => void;
  disabled: boolean;
  liveTextAllowed: boolean;
  onLiveText?: (text: string) => void;
}

/** The platform's speech recogniser, where there is one. */
interface Recogniser {
  continuous: boolean;
  interimResults: boolean;
  lang: string;
  onresult: ((event: RecognitionEvent) => void) | null;
  onerror: (() => void) | null;
  start(): void;
  stop(): void;
}
interface RecognitionEvent {
  resultIndex: number;
  results: ArrayLike<{ isFinal: boolean; 0: { transcript: string } }>;
}
type RecogniserClass = new () => Recogniser;

function recogniserClass(): RecogniserClass | undefined {
  const w = window as unknown as {
    SpeechRecognition?: RecogniserClass;
    webkitSpeechRecognition?: RecogniserClass;
  };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition;
}

class NoCapture extends Error {}

/** The audio inputs as id and label; none when they cannot be listed. */
async function listInputs(): Promise<Device[]> {
  try {
    const all = await navigator.mediaDevices.enumerateDevices();
    return all
      .filter((d) => d.kind === 'audioinput')
      .map((d) => ({ id: d.deviceId, label: d.label }));
  } catch {
    return [];
  }
}

interface Running {
  recorder: MediaRecorder | null;
  stream: MediaStream | null;
  chunks: Blob[];
  start: number;
  meter: number | undefined;
  clock: number | undefined;
  stopTimer: number | undefined;
  context: AudioContext | null;
  recogniser: Recogniser | null;
}

const idleRun = (): Running => ({
  recorder: null,
  stream: null,
  chunks: [],
  start: 0,
  meter: undefined,
  clock: undefined,
  stopTimer: undefined,
  context: null,
  recogniser: null,
});

export function VisitRecorder({ onRecording, disabled, liveTextAllowed, onLiveText }: Props) {
  const [mode, setMode] = useState<Mode>('idle');
  const [error, setError] = useState('');
  const [notice, setNotice] = useState('');
  const [deviceLabel, setDeviceLabel] = useState('');
  const [devices, setDevices] = useState<Device[]>([]);
  const [chosen, setChosenState] = useState('');
  const [elapsed, setElapsed] = useState(0);
  const [level, setLevel] = useState(0);
  const [testUrl, setTestUrl] = useState('');
  const run = useRef<Running>(idleRun());
  const chosenRef = useRef('');
  const latest = useRef({ onRecording, onLiveText });
  useEffect(() => {
    latest.current = { onRecording, onLiveText };
  });

  const choose = useCallback((id: string) => {
    chosenRef.current = id;
    setChosenState(id);
  }, []);

  const applyDevices = useCallback(
    (list: Device[]) => {
      setDevices(list);
      const picked = chosenRef.current;
      if (picked !== '' && list.length > 0 && !list.some((d) => d.id === picked)) {
        choose('');
        setNotice('The microphone you picked is gone. Back to your system default.');
      }
    },
    [choose],
  );
  const refreshDevices = useCallback(() => listInputs().then(applyDevices), [applyDevices]);

  const release = useCallback(() => {
    const r = run.current;
    window.clearInterval(r.meter);
    window.clearInterval(r.clock);
    window.clearTimeout(r.stopTimer);
    r.context?.close().catch(() => undefined);
    try {
      r.recogniser?.stop();
    } catch {
      // Already stopped.
    }
    r.stream?.getTracks().forEach((track) => track.stop());
    run.current = idleRun();
    setLevel(0);
  }, []);

  useEffect(() => {
    const media = navigator.mediaDevices;
    if (media === undefined) return undefined;
    listInputs().then(applyDevices);
    const onChange = () => void refreshDevices();
    media.addEventListener?.('devicechange', onChange);
    return () => {
      media.removeEventListener?.('devicechange', onChange);
      // Leaving the note view lets go of the microphone.
      const recorder = run.current.recorder;
      if (recorder) recorder.onstop = null;
      if (recorder && recorder.state !== 'inactive') recorder.stop();
      release();
    };
  }, [applyDevices, refreshDevices, release]);

  const openMicrophone = async (): Promise<MediaStream> => {
    const media = navigator.mediaDevices;
    if (media === undefined || typeof media.getUserMedia !== 'function') throw new NoCapture();
    const processing = { echoCancellation: true, noiseSuppression: true };
    let stream: MediaStream;
    if (chosenRef.current !== '') {
      try {
        stream = await media.getUserMedia({
          audio: { ...processing, deviceId: { exact: chosenRef.current } },
        });
      } catch {
        choose('');
        setNotice(
          'The microphone you picked did not answer. Using your system default for this recording.',
        );
        stream = await media.getUserMedia({ audio: processing });
      }
    } else {
      stream = await media.getUserMedia({ audio: processing });
    }
    const label = stream.getAudioTracks()[0]?.label || 'System default input';
    if (/iphone|ipad/i.test(label)) {
      setNotice(
        `Recording from ${label}. If your phone is not next to you, pick this computer's microphone below.`,
      );
    }
    return stream;
  };

  const startMeter = (stream: MediaStream, onSilence?: () => void) => {
    const r = run.current;
    let heard = false;
    let silenceSince = performance.now();
    try {
      const context = new AudioContext();
      const analyser = context.createAnalyser();
      analyser.fftSize = analyserSize;
      context.createMediaStreamSource(stream).connect(analyser);
      if (context.state === 'suspended') void context.resume();
      r.context = context;
      const frame = new Uint8Array(analyser.fftSize);
      r.meter = window.setInterval(() => {
        if (context.state === 'suspended') {
          void context.resume();
          silenceSince = performance.now();
          return;
        }
        analyser.getByteTimeDomainData(frame);
        const { level: now, sound } = frameLevel(frame);
        setLevel(now);
        if (sound) heard = true;
        if (
          !heard &&
          onSilence &&
          context.state === 'running' &&
          performance.now() - silenceSince >= silenceTimeoutMs
        ) {
          onSilence();
        }
      }, meterPeriodMs);
    } catch (problem) {
      // Without an analyser the recording goes on without a meter.
      console.error('The level meter could not start:', problem);
    }
  };

  const showOpenFailure = (problem: unknown) => {
    setError(problem instanceof NoCapture ? noCaptureMessage : micOpenMessage(problem));
  };

  const abandon = (message: string) => {
    const recorder = run.current.recorder;
    if (recorder) {
      recorder.onstop = null;
      if (recorder.state !== 'inactive') recorder.stop();
    }
    release();
    setMode('idle');
    setError(message);
  };

  const stop = () => {
    const recorder = run.current.recorder;
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  };

  /**
   * Clears the messages and the last test, opens the microphone and checks its stream; on a
   * failure shows its message and gives no stream. A recording looks at the inputs again after a
   * failed check, since the one it asked for may have gone.
   */
  const openCheckedStream = async (
    afterProblem: 'refresh devices' | 'leave devices',
  ): Promise<MediaStream | null> => {
    setError('');
    setNotice('');
    setTestUrl('');
    let stream: MediaStream;
    try {
      stream = await openMicrophone();
    } catch (problem) {
      showOpenFailure(problem);
      return null;
    }
    const problem = trackProblem(stream);
    if (problem !== null) {
      stream.getTracks().forEach((track) => track.stop());
      setError(problem);
      if (afterProblem === 'refresh devices') void refreshDevices();
      return null;
    }
    return stream;
  };

  const showRecorderFailure = (failure: unknown) => {
    const message = (failure as { message?: unknown } | null)?.message;
    setError(
      `Could not start the recorder: ${typeof message === 'string' && message ? message : 'unknown'}`,
    );
  };

  const record = async () => {
    const stream = await openCheckedStream('refresh devices');
    if (stream === null) return;
    const track = stream.getAudioTracks()[0];
    if (track === undefined) return;
    setDeviceLabel(track.label || 'System default input');
    void refreshDevices();

    const chosenType = pickAudioFormat();
    let recorder: MediaRecorder;
    try {
      recorder = chosenType
        ? new MediaRecorder(stream, { mimeType: chosenType })
        : new MediaRecorder(stream);
    } catch (failure) {
      stream.getTracks().forEach((t) => t.stop());
      showRecorderFailure(failure);
      return;
    }
    const r = run.current;
    r.stream = stream;
    r.recorder = recorder;
    r.chunks = [];
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) run.current.chunks.push(event.data);
    };
    recorder.onstop = () => {
      const { chunks, start } = run.current;
      const seconds = (performance.now() - start) / 1000;
      const audio = new Blob(chunks, { type: recorder.mimeType || chosenType || 'audio/webm' });
      release();
      setMode('idle');
      if (audio.size > 0) latest.current.onRecording(audio, seconds);
    };
    track.addEventListener('ended', () => {
      if (recorder.state === 'recording' || recorder.state === 'paused') {
        abandon(
          'The microphone was disconnected mid-recording. Pick another input and record again.',
        );
      }
    });

    recorder.start(chunkPeriodMs);
    r.start = performance.now();
    setMode('recording');
    setElapsed(0);
    startMeter(stream, () =>
      abandon(
        `No sound is reaching Quillary from ${track.label || 'the microphone'}. Check that it is the right input and unmuted.`,
      ),
    );
    r.clock = window.setInterval(() => {
      const seconds = Math.floor((performance.now() - run.current.start) / 1000);
      setElapsed(seconds);
      if (seconds >= maxRecordingSeconds) stop();
    }, clockPeriodMs);

    const Recognition = recogniserClass();
    if (liveTextAllowed && latest.current.onLiveText && Recognition) {
      try {
        const recogniser = new Recognition();
        recogniser.continuous = true;
        recogniser.interimResults = true;
        recogniser.lang = 'en-US';
        let finalText = '';
        recogniser.onresult = (event) => {
          let interim = '';
          for (let i = event.resultIndex; i < event.results.length; i += 1) {
            const result = event.results[i];
            if (result === undefined) continue;
            if (result.isFinal) finalText += `${result[0].transcript} `;
            else interim += result[0].transcript;
          }
          latest.current.onLiveText?.((finalText + interim).trim());
        };
        recogniser.onerror = () => undefined;
        recogniser.start();
        r.recogniser = recogniser;
      } catch {
        // Live text is a help, not a need.
      }
    }
  };

  const testMic = async () => {
    const stream = await openCheckedStream('leave devices');
    if (stream === null) return;
    setDeviceLabel(stream.getAudioTracks()[0]?.label || 'System default input');
    void refreshDevices();
    setMode('testing');
    const r = run.current;
    r.stream = stream;
    startMeter(stream);
    let recorder: MediaRecorder;
    try {
      recorder = new MediaRecorder(stream);
    } catch (failure) {
      release();
      setMode('idle');
      showRecorderFailure(failure);
      return;
    }
    r.recorder = recorder;
    const chunks: Blob[] = [];
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    };
    recorder.onstop = () => {
      release();
      setMode('idle');
      const blob = new Blob(chunks, { type: recorder.mimeType || 'audio/webm' });
      setTestUrl((old) => {
        if (old) URL.revokeObjectURL(old);
        return URL.createObjectURL(blob);
      });
    };
    recorder.start();
    r.stopTimer = window.setTimeout(() => {
      if (recorder.state !== 'inactive') recorder.stop();
    }, testLengthMs);
  };

  const labelled = devices.some((d) => d.label !== '');
  const choices = devices.filter((d) => d.id !== '' && d.id !== 'default');
  return (
    <div className="recorder" data-coach="record">
      <div className="row">
        {mode === 'recording' ? (
          <button
            type="button"
            className="btn recorder__stop"
            aria-label="Stop and write the note"
            onClick={stop}
          >
            <span className="recorder__square" aria-hidden="true" />
            Stop · {clockText(elapsed)}
          </button>
        ) : (
          <button
            type="button"
            className="btn btn--primary"
            aria-label="Record dictation"
            disabled={disabled || mode === 'testing'}
            onClick={() => void record()}
          >
            <span className="recorder__dot" aria-hidden="true" />
            Record
          </button>
        )}
        <div
          className="recorder__meter"
          role="meter"
          aria-label="Input level"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={level}
        >
          <div className="recorder__level" style={{ width: `${level}%` }} />
        </div>
        <button
          type="button"
          className="btn btn--small"
          disabled={mode !== 'idle'}
          onClick={() => void testMic()}
        >
          Test mic
        </button>
      </div>
      <p className="small muted recorder__device">
        {deviceLabel ? (
          <>
            Recording from: <b>{deviceLabel}</b>
          </>
        ) : (
          "Uses your system's default microphone."
        )}
        {mode === 'recording' && elapsed >= countdownFromSeconds
          ? ` · ${maxRecordingSeconds - elapsed}s left`
          : ''}
      </p>
      <label className="small recorder__picker">
        Microphone for this session{' '}
        <select
          value={chosen}
          disabled={mode === 'recording' || !labelled}
          onChange={(event) => choose(event.target.value)}
        >
          <option value="">System default</option>
          {choices.map((d) => (
            <option key={d.id} value={d.id}>
              {d.label || 'Microphone'}
            </option>
          ))}
        </select>
      </label>
      {!labelled && (
        <p className="small muted">
          Your computer shows microphone names after the first recording or mic test.
        </p>
      )}
      <p role="status" className="small">
        {notice}
      </p>
      <p role="alert" className="small err">
        {error}
      </p>
      {testUrl && (
        <p className="small">
          Mic test: <audio controls src={testUrl} />
        </p>
      )}
    </div>
  );
}
