// The format screen and the import screen against a real `quillary serve`: teaching from the
// built-in samples and from dropped files, the sample archive filed and filed again, a large
// generated archive read with its progress and cancelled, and files an import must survive.
//
// The large and the troublesome archives come from the sample-archive tool
// (QUILLARY_SAMPLE_ARCHIVE, built beside quillary). QUILLARY_SCREENSHOTS names a folder to keep
// the screens' pictures in.

import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  launchChromium,
  recordPageProblems,
  SAMPLE_HEADINGS,
  startQuillary,
  type ChromiumSession,
  type QuillaryServer,
} from './harness';

let server: QuillaryServer;
let browser: ChromiumSession;
let scratch: string;

beforeAll(async () => {
  server = await startQuillary();
  browser = await launchChromium();
  scratch = await mkdtemp(join(tmpdir(), 'quillary-e2e-archives-'));
  // The guided tour has been seen: its card would sit over the screens.
  await server.command('kv_set', { key: 'orvane.quillary.coachmarks.v1', value: 'done' });
});

afterAll(async () => {
  await browser?.close();
  if (server) expect(await server.stop()).toEqual({ code: 0, signal: null });
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

const repoFile = (path: string) => new URL(`../../${path}`, import.meta.url);

function sampleArchiveTool(): string {
  const tool = process.env.QUILLARY_SAMPLE_ARCHIVE;
  if (!tool) throw new Error('Set QUILLARY_SAMPLE_ARCHIVE to the sample_archive tool.');
  return tool;
}

async function screenshot(page: Page, name: string) {
  const folder = process.env.QUILLARY_SCREENSHOTS;
  if (folder) await page.screenshot({ path: join(folder, `${name}.png`), fullPage: true });
}

interface Workspace {
  id: string;
  kind: string;
}
interface Load {
  patients: { id: string; name: string }[];
  visits: { patientId: string; date: string; visitNumber: number; status: string }[];
}

/** A fresh page on the screen the rail item opens, in a workspace made current by `open`. */
async function openScreen(item: RegExp, open: () => Promise<unknown>) {
  await open();
  const page = await browser.context.newPage();
  const problems = recordPageProblems(page);
  await page.goto(server.address);
  await page.getByRole('button', { name: item }).click();
  return { page, problems };
}

const openSample = () => server.command('open_sample_workspace') as Promise<Workspace>;

describe('the format screen', () => {
  it('shows the plain layout, then the format of the three sample notes', async () => {
    const { page, problems } = await openScreen(/^Your format/, openSample);
    await page.getByRole('heading', { level: 1, name: 'Your format' }).waitFor();

    await expect
      .poll(() => page.locator('.chip').allTextContents())
      .toEqual([
        'Cervical flexion 40°',
        'Cervical left rotation 60°',
        'Pain 6/10',
        'BP 128/82 mmHg',
        'Right grip 4+/5',
      ]);
    expect(await page.locator('.page-head .meta').textContent()).toBe(
      'Upload three of your own past notes — PDF, Word or text.',
    );
    expect(await page.locator('.fmt-table td.h').allTextContents()).toEqual([
      'Subjective:',
      'Objective:',
      'Treatment:',
      'Assessment:',
      'Plan:',
    ]);
    await page
      .getByText(
        'Headings are not numbered, Title Case, ending in a colon, text starts on the next line.',
        { exact: true },
      )
      .waitFor();

    await page
      .getByRole('button', { name: 'Use the three sample notes (Word, PDF, text)' })
      .click();
    // The title line changes once the shell has reloaded the learned template.
    await expect
      .poll(() => page.locator('.page-head .meta').textContent())
      .toBe(
        'Learned from hollowbrook-note-1.docx, hollowbrook-note-2.pdf, hollowbrook-note-3.txt.',
      );
    await expect
      .poll(() => page.locator('.fmt-table td.h').allTextContents())
      .toEqual(SAMPLE_HEADINGS);
    await page
      .getByText(
        'Headings are numbered, ALL CAPITALS, ending in a colon, text starts on the next line.',
        { exact: true },
      )
      .waitFor();
    const planRow = page.locator('.fmt-table tr', { hasText: '7. PLAN:' });
    expect(await planRow.locator('.stock').allTextContents()).toContain(
      '“Continue care #x/wk x # wks.” — every note',
    );
    await expect
      .poll(() => page.locator('.chip').allTextContents())
      .toEqual([
        'C-flex: 40 deg',
        'C-rot (L): 60 deg',
        'Pain: 6/10',
        'BP 128/82 mmHg',
        'Grip (R): 4+/5',
      ]);
    const header = await page.locator('.note__header').innerText();
    expect(header).toContain('Provider: Dr. Ada Fenwick, DC');
    expect(header).toContain('Patient: [patient]    DOB: [dob]');
    expect(await page.getByRole('button', { name: /^Your format/ }).textContent()).toContain(
      'learned',
    );
    await screenshot(page, 'format-after-teaching');
    // In a window 800 px wide the sections table still fits inside its card.
    await page.setViewportSize({ width: 800, height: 900 });
    const overflow = await page
      .locator('.fmt-table')
      .evaluate(
        (table) =>
          table.getBoundingClientRect().right -
          (table.parentElement as HTMLElement).getBoundingClientRect().right,
      );
    expect(overflow).toBeLessThanOrEqual(0);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('teaches from files dropped on the drop zone, and an empty drop changes nothing', async () => {
    const { page, problems } = await openScreen(/^Your format/, openSample);
    const zone = page.locator('.drop');
    await zone.waitFor();
    const samples = await Promise.all(
      ['hollowbrook-note-1.docx', 'hollowbrook-note-3.txt'].map(async (name) => ({
        name,
        bytes: [...(await readFile(repoFile(`samples/${name}`)))],
      })),
    );
    // A drag from the desktop, as the browser delivers it: enter, over, drop, with real files.
    const drop = async (files: { name: string; bytes: number[] }[]) => {
      const transfer = await page.evaluateHandle((list) => {
        const data = new DataTransfer();
        for (const file of list) data.items.add(new File([new Uint8Array(file.bytes)], file.name));
        return data;
      }, files);
      await zone.dispatchEvent('dragenter', { dataTransfer: transfer });
      await zone.dispatchEvent('dragover', { dataTransfer: transfer });
      expect(await zone.getAttribute('data-over')).toBe('true');
      await zone.dispatchEvent('drop', { dataTransfer: transfer });
    };

    const teaching = page.waitForResponse((r) => r.url().endsWith('/teach_from_files'));
    await drop([
      { name: 'visit.doc', bytes: [...new TextEncoder().encode('an old Word file')] },
      ...samples,
    ]);
    await teaching;
    await page
      .getByText('visit.doc: visit.doc is not a PDF, Word (.docx) or text file.', { exact: true })
      .waitFor();
    await page.getByText('Learned from hollowbrook-note-1.docx, hollowbrook-note-3.txt.').waitFor();
    expect(await zone.getAttribute('data-over')).toBeNull();

    // Nothing dropped: no command, the same screen, the last errors still there.
    const commands: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('/api/commands/')) commands.push(request.url());
    });
    await drop([]);
    await page.waitForTimeout(300);
    expect(commands).toEqual([]);
    expect(await page.locator('.err').allTextContents()).toEqual([
      'visit.doc: visit.doc is not a PDF, Word (.docx) or text file.',
    ]);
    expect(problems()).toEqual([]);
    await page.close();
  });
});

describe('files too large to send', () => {
  const mb = 1024 * 1024;
  /** Commands the page asks for from now on. */
  const commandsOf = (page: Page) => {
    const commands: string[] = [];
    page.on('request', (request) => {
      const name = /\/api\/commands\/(\w+)$/.exec(request.url())?.[1];
      if (name) commands.push(name);
    });
    return commands;
  };

  it('the format screen names a note over 45 MB and sends nothing', async () => {
    const folder = join(scratch, 'large-format');
    await mkdir(folder, { recursive: true });
    const large = join(folder, 'scanned binder.pdf');
    await writeFile(large, Buffer.alloc(45 * mb + 1, 0x20));
    const { page, problems } = await openScreen(/^Your format/, openSample);
    await page.locator('.drop').waitFor();
    const commands = commandsOf(page);
    await page
      .locator('.drop input[type="file"]')
      .setInputFiles([large, fileURLToPath(repoFile('samples/hollowbrook-note-3.txt'))]);
    await page.getByText('scanned binder.pdf is larger than 45 MB.', { exact: true }).waitFor();
    await page.waitForTimeout(300);
    expect(commands).not.toContain('teach_from_files');
    await screenshot(page, 'format-file-too-large');
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('the import screen names a note over 45 MB, sends nothing of it, and reads the rest', async () => {
    const folder = join(scratch, 'large-archive');
    await mkdir(folder, { recursive: true });
    await writeFile(join(folder, 'scanned binder.pdf'), Buffer.alloc(45 * mb + 1, 0x20));
    await writeFile(
      join(folder, 'Harrowgate_Owen_2026-04-20.txt'),
      'Patient: Owen Harrowgate\nDate of Service: 04/20/2026\n\nSUBJECTIVE:\nLow back pain 5/10.\n',
    );
    const { page, problems } = await openScreen(/^Import past notes/, openSample);
    const sent: string[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/import_read_file')) {
        sent.push((JSON.parse(request.postData() ?? '{}') as { name: string }).name);
      }
    });
    await page.getByLabel('Choose a folder').setInputFiles(folder);
    await page.getByRole('heading', { name: /patients? found$/ }).waitFor({ timeout: 30_000 });
    expect(await page.locator('.import-view .err').allTextContents()).toEqual([
      'scanned binder.pdf is larger than 45 MB.',
    ]);
    expect(sent).toEqual(['Harrowgate_Owen_2026-04-20.txt']);
    await screenshot(page, 'import-file-too-large');
    expect(problems()).toEqual([]);
    await page.close();
  });
});

const groupBlock = (page: Page, name: string) =>
  page.locator('article.import-group', { has: page.getByRole('heading', { name }) });

describe('the import screen', () => {
  it('files the sample archive once, and knows it the second time', async () => {
    const workspace = await openSample();
    const { page, problems } = await openScreen(/^Import past notes/, async () => workspace);
    await page.getByRole('button', { name: 'Use the sample archive' }).click();
    await page.getByRole('heading', { name: '2 patients found' }).waitFor();

    const mara = groupBlock(page, 'Mara Quintrell');
    expect(await mara.textContent()).toContain('1 duplicate merged');
    expect(await mara.textContent()).toContain(
      'quintrell-2026-07-06-export-copy.txt is the same visit as quintrell-2026-07-06.txt',
    );
    await screenshot(page, 'import-two-groups');
    await mara.getByLabel('File these notes under').selectOption('new');
    await mara.getByRole('button', { name: 'Confirm' }).click();
    await mara.getByText('4 visits added.').waitFor();

    const load = (await server.command('load_workspace', { workspaceId: workspace.id })) as Load;
    const quintrell = load.patients.find((p) => p.name === 'Mara Quintrell');
    expect(quintrell).toBeDefined();
    const visits = load.visits
      .filter((v) => v.patientId === quintrell!.id)
      .sort((a, b) => a.visitNumber - b.visitNumber);
    expect(visits.map((v) => [v.visitNumber, v.date, v.status])).toEqual([
      [1, '2026-05-04', 'imported'],
      [2, '2026-05-18', 'imported'],
      [3, '2026-06-08', 'imported'],
      [4, '2026-07-06', 'imported'],
    ]);

    // The patient's page lists them numbered by date, the latest first.
    await page
      .getByRole('button', { name: /^Mara Quintrell/ })
      .first()
      .click();
    await expect
      .poll(() => page.locator('.app__doc').innerText())
      .toMatch(
        /Visit 4\s+07\/06\/2026[\s\S]*Visit 3\s+06\/08\/2026[\s\S]*Visit 2\s+05\/18\/2026[\s\S]*Visit 1\s+05\/04\/2026/,
      );

    // The same archive again: every Quintrell note is known, and confirming adds nothing.
    await page.getByRole('button', { name: /^Import past notes/ }).click();
    await page.getByRole('button', { name: 'Use the sample archive' }).click();
    await page.getByRole('heading', { name: '2 patients found' }).waitFor();
    const again = groupBlock(page, 'Mara Quintrell');
    const summary = await again.textContent();
    expect(summary).toContain('0 notes · 0 values · 5 duplicates merged');
    expect(summary?.match(/is the same visit as a note already in Quillary/g)?.length).toBe(5);
    // The stored patient is proposed now.
    expect(await again.getByLabel('File these notes under').inputValue()).toBe(quintrell!.id);
    await again.getByRole('button', { name: 'Confirm' }).click();
    await again.getByText('Skipped.').waitFor();
    const after = (await server.command('load_workspace', { workspaceId: workspace.id })) as Load;
    expect(after.visits.length).toBe(load.visits.length);

    // A folder of pictures only: the message, and the groups stay.
    const pictures = join(scratch, 'pictures');
    await mkdir(pictures);
    await writeFile(join(pictures, 'xray.jpg'), 'jpeg');
    await writeFile(join(pictures, 'scan.png'), 'png');
    await page.getByLabel('Choose a folder').setInputFiles(pictures);
    await page.getByText('No PDF, Word or text files were found there.').waitFor();
    expect(await page.getByRole('heading', { name: '2 patients found' }).count()).toBe(1);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('reads 300 generated notes with its progress in view, answers meanwhile, and can stop', async () => {
    const folder = join(scratch, 'archive-300');
    execFileSync(sampleArchiveTool(), ['--generated', '300', folder], { stdio: 'ignore' });
    const practice = (await server.command('open_sample_workspace')) as Workspace;
    const before = (await server.command('load_workspace', { workspaceId: practice.id })) as Load;
    const { page, problems } = await openScreen(/^Import past notes/, async () => practice);
    const chooser = page.getByLabel('Choose a folder');
    await chooser.waitFor({ state: 'attached' });

    // Read it all, watching the count move and clicking about while it reads. A timer in the
    // page notes its longest wait: the script thread must never be held for long.
    await page.evaluate(() => {
      const probe = window as unknown as { longestWait: number };
      probe.longestWait = 0;
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        probe.longestWait = Math.max(probe.longestWait, now - last);
        last = now;
      }, 50);
    });
    const seen = new Set<string>();
    const started = Date.now();
    await chooser.setInputFiles(folder);
    let clicks = 0;
    while ((await page.getByRole('heading', { name: /patients? found$/ }).count()) === 0) {
      const line = await page
        .locator('.import-progress span')
        .textContent({ timeout: 1000 })
        .catch(() => null);
      if (line) seen.add(line);
      await page.getByRole('heading', { level: 1 }).click({ timeout: 5000 });
      clicks += 1;
      expect(Date.now() - started).toBeLessThan(60_000);
    }
    const elapsed = Date.now() - started;
    const longestWait = await page.evaluate(
      () => (window as unknown as { longestWait: number }).longestWait,
    );
    console.log(
      `bench import.read_generated_archive notes=300 ms=${elapsed} (goal under 10000) ` +
        `longest_script_wait_ms=${Math.round(longestWait)} clicks_answered=${clicks}`,
    );
    expect(longestWait).toBeLessThan(2000);
    const counts = [...seen]
      .map((line) => /^Reading (\d+) of 300 files…$/.exec(line)?.[1])
      .filter((n) => n !== undefined)
      .map(Number);
    expect(counts.length).toBeGreaterThanOrEqual(2);
    expect(Math.max(...counts)).toBeGreaterThan(Math.min(...counts));
    expect(clicks).toBeGreaterThan(1);
    expect(await page.getByRole('heading', { name: '12 patients found' }).count()).toBe(1);

    // Again, stopped halfway: nothing grouped, nothing filed.
    await chooser.setInputFiles(folder);
    await expect
      .poll(async () => {
        const line = await page
          .locator('.import-progress span')
          .textContent()
          .catch(() => '');
        return Number(/Reading (\d+) of/.exec(line ?? '')?.[1] ?? 0);
      })
      .toBeGreaterThan(0);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.getByText('Reading stopped. Nothing was imported.').waitFor();
    await page.waitForTimeout(500);
    expect(await page.locator('article.import-group').count()).toBe(0);
    const after = (await server.command('load_workspace', { workspaceId: practice.id })) as Load;
    expect(after.patients.length).toBe(before.patients.length);
    expect(after.visits.length).toBe(before.visits.length);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('reads the files it can, names each one it cannot, and shows no file as markup', async () => {
    const folder = join(scratch, 'troublesome');
    execFileSync(sampleArchiveTool(), ['--troublesome', folder], { stdio: 'ignore' });
    const { page, problems } = await openScreen(/^Import past notes/, openSample);
    const title = await page.title();
    await page.getByLabel('Choose a folder').setInputFiles(folder);
    await page.getByRole('heading', { name: /patients? found$/ }).waitFor({ timeout: 30_000 });

    const errors = await page.locator('.import-view .err').allTextContents();
    for (const name of ['damaged.pdf', 'empty.txt', 'locked.pdf', 'not-word.docx']) {
      expect(
        errors.filter((line) => line.startsWith(`${name}: `)),
        name,
      ).toHaveLength(1);
    }
    const text = await page.locator('.import-view').innerText();
    console.log(`troublesome archive as shown:\n${errors.join('\n')}\n${text}`);
    // The two good notes are offered; the forty pages without a name are named in the unmatched line.
    await groupBlock(page, 'Hollis Ambergate').waitFor();
    await groupBlock(page, 'Priya Desrosiers').waitFor();
    expect(
      await page
        .getByText(
          'No patient name found in: forty-pages.pdf. Add a “Patient:” line or name the file “Last_First_date”.',
          { exact: true },
        )
        .count(),
    ).toBe(1);
    // Nothing a file holds became part of the page.
    expect(
      await page.locator('.import-view img, .import-view script, .import-view b').count(),
    ).toBe(0);
    expect(await page.title()).toBe(title);
    expect(problems()).toEqual([]);
    await page.close();
  });
});
