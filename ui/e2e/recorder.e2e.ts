// The visit recorder in Chromium with its fake capture device: a spoken recording is stored with
// the visit, a silent one is abandoned; in a practice connected to the maker's service stand-in a
// recording is transcribed and the note written from the text, or given up after three minutes.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdir, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchChromium, recordPageProblems, startQuillary, type QuillaryServer } from './harness';
import { launchChromiumWithMicrophone, silentWav, spokenWav, type AudioFile } from './media';

// Pictures of the recorder to look at; not checked by the run.
const screenshots = process.env.QUILLARY_SCREENSHOTS ?? join(tmpdir(), 'quillary-e2e-screens');

const transcript =
  'Pain is four out of ten today. Cervical flexion forty five degrees. Plan, continue two times a week.';

let speech: AudioFile;
let silence: AudioFile;

beforeAll(async () => {
  speech = await spokenWav('Pain is four out of ten today. Cervical flexion forty five degrees.');
  silence = await silentWav(6);
});

afterAll(async () => {
  await speech?.remove();
  await silence?.remove();
});

interface Visit {
  id: string;
  audioId?: string;
  sections: { heading: string; body: string }[];
  transcript: string;
}

async function visitOf(server: QuillaryServer, workspaceId: string, id: string): Promise<Visit> {
  return (await server.command('get_visit', { workspaceId, visitId: id })) as Visit;
}

async function actions(server: QuillaryServer, workspaceId: string, visitId: string) {
  const list = (await server.command('list_audit', { workspaceId, visitId })) as {
    entries: { action: string; detail: string }[];
  };
  return list.entries;
}

/** A new visit of the workspace's first patient, opened in the page. */
async function openNewVisit(
  page: Page,
  server: QuillaryServer,
  workspaceId: string,
  patientId: string,
) {
  const visit = (await server.command('create_visit', { workspaceId, patientId })) as {
    id: string;
  };
  // The view asks once whether transcription is ready; a recording handed over before the answer
  // is only stored, so the runs wait for it.
  const readiness = page.waitForResponse((r) => r.url().endsWith('/api/commands/service_config'));
  await page.goto(`${server.origin}/notes/${visit.id}#token=${server.token}`);
  await page.getByRole('button', { name: 'Record dictation' }).waitFor();
  await readiness;
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(null))));
  return visit.id;
}

const alertOf = (page: Page) => page.locator('.recorder [role="alert"]');
const noteAlertOf = (page: Page) => page.locator('.note-view__status [role="alert"]');
const busyOf = (page: Page) => page.locator('.note-view__status [role="status"]').first();

describe('the recorder in the synthetic records', () => {
  let server: QuillaryServer;
  let workspaceId = '';
  let patientId = '';

  beforeAll(async () => {
    server = await startQuillary();
    workspaceId = ((await server.command('open_sample_workspace')) as { id: string }).id;
    await server.command('kv_set', { key: 'orvane.quillary.coachmarks.v1', value: 'done' });
    const load = (await server.command('load_workspace', { workspaceId })) as {
      patients: { id: string }[];
    };
    patientId = load.patients[0]!.id;
  });
  afterAll(async () => {
    if (server) expect(await server.stop()).toEqual({ code: 0, signal: null });
  });

  it('stores a spoken recording with the visit and audits it', async () => {
    const browser = await launchChromiumWithMicrophone(speech.path);
    try {
      const page = await browser.context.newPage();
      const problems = recordPageProblems(page);
      const id = await openNewVisit(page, server, workspaceId, patientId);
      const picker = page.getByLabel('Microphone for this session');
      await page.getByRole('button', { name: 'Record dictation' }).click();
      const stopButton = page.getByRole('button', { name: 'Stop and write the note' });
      await stopButton.waitFor();
      expect(await picker.isDisabled()).toBe(true);
      const device = await page.locator('.recorder__device b').textContent();
      expect(device).not.toBe('');

      // The meter moves with the voice; the clock counts whole seconds.
      const levels: number[] = [];
      for (let tick = 0; tick < 40; tick += 1) {
        levels.push(
          Number(
            await page.getByRole('meter', { name: 'Input level' }).getAttribute('aria-valuenow'),
          ),
        );
        await page.waitForTimeout(100);
      }
      expect(Math.max(...levels)).toBeGreaterThan(0);
      expect(levels.every((l) => l >= 0 && l <= 100)).toBe(true);
      // At least four seconds have passed; a busy machine may have taken longer.
      const clock = /^Stop · (\d+):(\d\d)$/.exec((await stopButton.textContent()) ?? '');
      expect(clock).not.toBeNull();
      expect(Number(clock![1]) * 60 + Number(clock![2])).toBeGreaterThanOrEqual(3);
      await mkdir(screenshots, { recursive: true });
      await page.screenshot({ path: join(screenshots, 'recorder-recording.png') });
      expect(await alertOf(page).textContent()).toBe('');
      await page.getByRole('button', { name: 'Stop and write the note' }).click();
      await page
        .getByText(
          'Recording saved with this visit. In the Synthetic records workspace, type or paste the dictation (or use the sample) to write the note.',
        )
        .waitFor();
      expect((await visitOf(server, workspaceId, id)).audioId).toMatch(/^f_/);

      // Once a stream was opened the inputs have names: the picker offers them, and a choice
      // holds for the next recording.
      expect(await picker.isDisabled()).toBe(false);
      const options = await picker.locator('option').allTextContents();
      expect(options).toEqual(['System default', 'Fake Audio Input 1', 'Fake Audio Input 2']);
      expect(
        await page
          .getByText('Your computer shows microphone names after the first recording or mic test.')
          .count(),
      ).toBe(0);
      // The microphone test uses the chosen input and offers two seconds to play back.
      await picker.selectOption({ label: 'Fake Audio Input 2' });
      await page.getByRole('button', { name: 'Test mic' }).click();
      await page.locator('.recorder audio').waitFor({ timeout: 10_000 });
      expect(await page.locator('.recorder__device b').textContent()).toBe('Fake Audio Input 2');
      expect(await page.getByRole('button', { name: 'Record dictation' }).isEnabled()).toBe(true);

      const recorded = (await actions(server, workspaceId, id)).filter(
        (e) => e.action === 'audio-recorded',
      );
      expect(recorded).toHaveLength(1);
      const detail = /^(\d+)s · audio\/\S+$/.exec(recorded[0]!.detail);
      expect(detail).not.toBeNull();
      expect(Number(detail![1])).toBeGreaterThanOrEqual(4);
      expect(problems()).toEqual([]);
    } finally {
      await browser.close();
    }
  });

  it('abandons a silent stream after three seconds and stores nothing', async () => {
    const browser = await launchChromiumWithMicrophone(silence.path);
    try {
      const page = await browser.context.newPage();
      const id = await openNewVisit(page, server, workspaceId, patientId);
      await page.getByRole('button', { name: 'Record dictation' }).click();
      const started = Date.now();
      await alertOf(page)
        .filter({
          hasText:
            /^No sound is reaching Quillary from .+\. Check that it is the right input and unmuted\.$/,
        })
        .waitFor({ timeout: 15_000 });
      expect(Date.now() - started).toBeGreaterThanOrEqual(2900);
      await page.getByRole('button', { name: 'Record dictation' }).waitFor();
      expect((await visitOf(server, workspaceId, id)).audioId).toBeUndefined();
      expect((await actions(server, workspaceId, id)).map((e) => e.action)).toEqual(['created']);
    } finally {
      await browser.close();
    }
  });

  it('refuses an upload over 45 MB before sending it, and stores one of exactly 45 MB', async () => {
    const limit = 45 * 1024 * 1024;
    const folder = await mkdtemp(join(tmpdir(), 'quillary-e2e-upload-'));
    const browser = await launchChromium();
    try {
      const page = await browser.context.newPage();
      const problems = recordPageProblems(page);
      const sent: string[] = [];
      page.on('request', (request) => {
        if (request.url().endsWith('/api/commands/attach_recording')) sent.push(request.method());
      });
      const id = await openNewVisit(page, server, workspaceId, patientId);
      const upload = page.locator('input[type="file"]');

      // One byte over: the page says so at once, sends nothing and stays usable.
      const over = join(folder, 'whole-session.wav');
      await writeFile(over, Buffer.alloc(limit + 1, 7));
      await upload.setInputFiles(over);
      await noteAlertOf(page).filter({ hasText: 'The recording is larger than 45 MB.' }).waitFor();
      expect(await busyOf(page).textContent()).toBe('');
      expect(sent).toEqual([]);
      expect((await visitOf(server, workspaceId, id)).audioId).toBeUndefined();
      expect((await actions(server, workspaceId, id)).map((e) => e.action)).toEqual(['created']);
      expect(await page.getByRole('button', { name: 'Record dictation' }).isEnabled()).toBe(true);

      // At the limit it fits one request to quillary serve as base64 text and is stored.
      const atLimit = join(folder, 'visit.wav');
      await writeFile(atLimit, Buffer.alloc(limit, 7));
      await upload.setInputFiles(atLimit);
      await page
        .getByText(
          'Recording saved with this visit. In the Synthetic records workspace, type or paste the dictation (or use the sample) to write the note.',
        )
        .waitFor({ timeout: 120_000 });
      expect(await noteAlertOf(page).textContent()).toBe('');
      expect(sent).toEqual(['POST']);
      expect((await visitOf(server, workspaceId, id)).audioId).toMatch(/^f_/);
      expect(
        (await actions(server, workspaceId, id)).map((e) => `${e.action}:${e.detail}`),
      ).toEqual([
        expect.stringMatching(/^created:visit \d+$/),
        expect.stringMatching(/^audio-recorded:0s · audio\/(wav|x-wav)$/),
      ]);
      expect(problems()).toEqual([]);
    } finally {
      await browser.close();
      await rm(folder, { recursive: true, force: true });
    }
  }, 240_000);
});

/** The maker's service stand-in on a free port; its printed lines are kept. */
async function startStandIn(): Promise<{ base: string; lines: string[]; process: ChildProcess }> {
  const bin =
    process.env.QUILLARY_MAKER_SERVICE ??
    join(
      dirname(dirname(process.env.QUILLARY_BIN ?? '')),
      'tools',
      'maker-service',
      'quillary-maker-service',
    );
  const child = spawn(bin, ['--port', '0', '--job-seconds', '1', '--transcript', transcript], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines: string[] = [];
  const base = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the stand-in printed no address')), 20_000);
    child.stdout?.setEncoding('utf8');
    child.stdout?.on('data', (chunk: string) => {
      for (const line of chunk.split('\n')) {
        if (line === '') continue;
        lines.push(line);
        const found = /listening on (http:\/\/\S+)/.exec(line);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]!);
        }
      }
    });
    child.once('exit', (code) => reject(new Error(`the stand-in ended (${code})`)));
  });
  return { base, lines, process: child };
}

describe('transcription in a connected practice', () => {
  let standIn: Awaited<ReturnType<typeof startStandIn>>;
  let server: QuillaryServer;
  let workspaceId = '';
  let patientId = '';

  beforeAll(async () => {
    standIn = await startStandIn();
    server = await startQuillary({ env: { QUILLARY_SERVICE_URL: standIn.base } });
    await server.command('kv_set', { key: 'orvane.quillary.coachmarks.v1', value: 'done' });
    await server.command('request_sign_in_link', {
      name: 'Ada Lane',
      email: 'ada@clinic.test',
      practice: 'Lane Chiropractic',
      seats: '1-2',
    });
    const printed = standIn.lines.find((l) => l.startsWith('Sign-in link for ada@clinic.test: '))!;
    const link = printed.slice(printed.indexOf(': ') + 2);
    const signedIn = (await server.command('verify_sign_in_link', { link })) as {
      ok: boolean;
      workspaceId: string;
    };
    expect(signedIn.ok).toBe(true);
    workspaceId = signedIn.workspaceId;
    patientId = (
      (await server.command('create_patient', { workspaceId, name: 'Mara Velde', dob: null })) as {
        id: string;
      }
    ).id;
  });
  afterAll(async () => {
    if (server) expect(await server.stop()).toEqual({ code: 0, signal: null });
    standIn?.process.kill('SIGINT');
  });

  const standInRequests = async () =>
    (await (await fetch(`${standIn.base}/_standin/requests`)).json()) as {
      polledJobIds: string[];
      transcriptionStarts: { mediaType: string; duration: number }[];
    };

  it('transcribes an uploaded recording and writes the note from the text', async () => {
    const browser = await launchChromiumWithMicrophone(speech.path);
    try {
      const page = await browser.context.newPage();
      const id = await openNewVisit(page, server, workspaceId, patientId);
      await page.locator('input[type="file"]').setInputFiles(speech.path);
      await page.getByLabel('The note', { exact: true }).waitFor({ timeout: 30_000 });
      const visit = await visitOf(server, workspaceId, id);
      expect(visit.transcript).toBe(transcript);
      // The whole file was sent; an upload has no length of its own, so its duration is 0.
      const { size } = await stat(speech.path);
      expect((await standInRequests()).transcriptionStarts.at(-1)).toEqual({
        mediaType: expect.stringMatching(/^audio\/(wav|x-wav)$/),
        base64Length: Math.ceil(size / 3) * 4,
        duration: 0,
      });
      expect(visit.sections.map((s) => s.body).join('\n')).toContain('4/10');
      const done = (await actions(server, workspaceId, id)).map((e) => `${e.action}:${e.detail}`);
      expect(
        done.filter((d) => !d.startsWith('dictation-added') && !d.startsWith('note-written')),
      ).toEqual([
        'created:visit 1',
        expect.stringMatching(/^audio-recorded:0s · audio\/(wav|x-wav)$/),
        `transcribed:${transcript.split(/\s+/).length} words`,
      ]);
    } finally {
      await browser.close();
    }
  });

  it('gives up on a job that stays in progress with the three-minute message', async () => {
    await fetch(`${standIn.base}/_standin/settings`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ jobSeconds: 100000 }),
    });
    const browser = await launchChromiumWithMicrophone(speech.path);
    try {
      const page = await browser.context.newPage();
      // The page's clock is the test's: three minutes pass without waiting for them.
      await page.clock.install();
      const id = await openNewVisit(page, server, workspaceId, patientId);
      const polledBefore = (await standInRequests()).polledJobIds.length;
      await page.locator('input[type="file"]').setInputFiles(speech.path);
      await page.getByText('Transcribing securely…').waitFor();
      for (let turn = 0; turn < 62; turn += 1) {
        await page.clock.fastForward(3000);
        if ((await page.locator('.note-view__status [role="alert"]').textContent()) !== '') break;
        await page.waitForTimeout(20);
      }
      await page
        .getByText(
          'Transcription is taking longer than three minutes. Your recording is saved with this visit; try again shortly.',
        )
        .waitFor();
      expect(await page.locator('.note-view__status [role="status"]').first().textContent()).toBe(
        '',
      );
      expect((await visitOf(server, workspaceId, id)).audioId).toMatch(/^f_/);
      // Polled every three seconds until three minutes had passed: about sixty times, no more.
      const polls = (await standInRequests()).polledJobIds.length - polledBefore;
      expect(polls).toBeGreaterThanOrEqual(50);
      expect(polls).toBeLessThanOrEqual(60);
    } finally {
      await browser.close();
    }
  });
});
