// Audio for the browser runs: a spoken WAV made with espeak-ng and a silent one made with sox,
// and Chromium started with its fake capture device playing one of them.
//
//   const speech = await spokenWav('Pain is four out of ten.');   // {path, remove()}
//   const browser = await launchChromiumWithMicrophone(speech.path);

import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, type ChromiumSession } from './harness';

const run = promisify(execFile);

export interface AudioFile {
  path: string;
  remove(): Promise<void>;
}

async function inFreshFolder(
  name: string,
  make: (path: string) => Promise<void>,
): Promise<AudioFile> {
  const folder = await mkdtemp(join(tmpdir(), 'quillary-e2e-audio-'));
  const path = join(folder, name);
  try {
    await make(path);
  } catch (error) {
    await rm(folder, { recursive: true, force: true });
    throw error;
  }
  return { path, remove: () => rm(folder, { recursive: true, force: true }) };
}

/** The words spoken at 16 kHz mono, then some seconds of quiet so a recording can be stopped. */
export function spokenWav(words: string): Promise<AudioFile> {
  return inFreshFolder('speech.wav', async (path) => {
    const raw = `${path}.raw.wav`;
    await run('espeak-ng', ['-s', '150', '-w', raw, words]);
    await run('sox', [raw, '-r', '48000', '-c', '1', '-b', '16', path, 'pad', '0', '4']);
    await rm(raw, { force: true });
  });
}

/** Digital silence. */
export function silentWav(seconds: number): Promise<AudioFile> {
  return inFreshFolder('silence.wav', async (path) => {
    await run('sox', [
      '-n',
      '-r',
      '48000',
      '-c',
      '1',
      '-b',
      '16',
      path,
      'trim',
      '0',
      String(seconds),
    ]);
  });
}

/** Headless Chromium whose microphone plays the file, with the permission already given. */
export async function launchChromiumWithMicrophone(
  wavPath: string,
  viewport = { width: 1440, height: 900 },
): Promise<ChromiumSession> {
  const profile = await mkdtemp(join(tmpdir(), 'quillary-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QUILLARY_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      ...CHROMIUM_ARGS,
      '--use-fake-device-for-media-stream',
      '--use-fake-ui-for-media-stream',
      `--use-file-for-fake-audio-capture=${wavPath}`,
      '--autoplay-policy=no-user-gesture-required',
    ],
    viewport,
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
