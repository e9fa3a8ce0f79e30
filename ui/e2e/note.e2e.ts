// A whole visit in the browser against a real `quillary serve`: the first and the second visit
// of the synthetic records, from the dictation to the PDF, with the side panel beside the note.
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  launchChromium,
  recordPageProblems,
  startQuillary,
  type ChromiumSession,
  type QuillaryServer,
} from './harness';

// Screenshots of the note view to look at; not checked by the run.
const screenshots = process.env.QUILLARY_SCREENSHOTS ?? join(tmpdir(), 'quillary-e2e-screens');

let server: QuillaryServer;
let browser: ChromiumSession;
let workspaceId = '';
let patientId = '';

interface Section {
  key: string;
  heading: string;
  body: string;
}
interface Visit {
  id: string;
  visitNumber: number;
  status: string;
  sections: Section[];
  header: string[];
  transcript: string;
  measures: { key: string; value: number }[];
  plan?: { status: string; lines: string[] };
}
interface AuditList {
  entries: { action: string; detail: string; hash: string }[];
  check: { ok: boolean };
}

const sampleFirst = 'Okay, this is Jonah Whitlock, follow up for neck pain.';
const sampleFollowUp =
  'Jonah Whitlock, follow up for neck pain. He says the neck is noticeably better';

beforeAll(async () => {
  server = await startQuillary();
  browser = await launchChromium();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
    origin: server.origin,
  });
  const workspace = (await server.command('open_sample_workspace')) as { id: string };
  workspaceId = workspace.id;
  await server.command('kv_set', { key: 'orvane.quillary.coachmarks.v1', value: 'done' });
  const load = (await server.command('load_workspace', { workspaceId })) as {
    patients: { id: string }[];
  };
  patientId = load.patients[0]!.id;
});

afterAll(async () => {
  await browser?.close();
  if (server) expect(await server.stop()).toEqual({ code: 0, signal: null });
});

async function visits(): Promise<Visit[]> {
  const load = (await server.command('load_workspace', { workspaceId })) as { visits: Visit[] };
  return load.visits;
}

async function audit(visitId: string): Promise<AuditList> {
  return (await server.command('list_audit', { workspaceId, visitId })) as AuditList;
}

const noteSheet = (page: Page) => page.getByLabel('The note', { exact: true });
const dictationBox = (page: Page) =>
  page.getByLabel('Dictation — what you said, or type and paste here');
const panel = (page: Page) =>
  page.getByRole('complementary', {
    name: 'Values, plan and record of actions',
  });
const statusLines = (page: Page) => page.locator('.note-view__status [role="status"]');
const alertLine = (page: Page) => page.locator('.note-view__status [role="alert"]');

/** Starts the next visit of the seeded patient from the patient view; returns its id. */
async function startVisit(page: Page, number: number): Promise<string> {
  await page.goto(`${server.origin}/patients/${patientId}#token=${server.token}`);
  await page.getByRole('button', { name: `Start visit ${number}` }).click();
  await page.waitForURL(/\/notes\/v_/);
  await page.getByRole('heading', { level: 1, name: 'Jonah Whitlock' }).waitFor();
  return decodeURIComponent(new URL(page.url()).pathname.split('/').pop()!);
}

/** Presses the button and measures until the note is on screen, in the page's own clock. */
async function writeNoteTimed(page: Page, name: string): Promise<number> {
  return page.evaluate(
    (buttonName) =>
      new Promise<number>((resolve, reject) => {
        const button = [...document.querySelectorAll('button')].find(
          (b) => b.textContent === buttonName,
        );
        if (!button) return reject(new Error(`no button ${buttonName}`));
        const before = document.querySelector('[aria-label="The note"]')?.textContent ?? null;
        const start = performance.now();
        const observer = new MutationObserver(() => {
          const sheet = document.querySelector('[aria-label="The note"]');
          if (
            sheet &&
            sheet.textContent !== before &&
            !document.querySelector('.note-view__status [role="status"]')?.textContent
          ) {
            observer.disconnect();
            resolve(performance.now() - start);
          }
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        button.click();
      }),
    name,
  );
}

async function headings(page: Page): Promise<string[]> {
  return noteSheet(page).locator('.sheet__heading').allTextContents();
}

describe('a whole visit in the browser', () => {
  it('first visit: dictation, the note in the default and then the learned format, edit, finalize, plan, record, PDF, text', async () => {
    const page = await browser.context.newPage();
    const problems = recordPageProblems(page);
    const id = await startVisit(page, 1);

    // An empty dictation is refused on the spot.
    await page.getByRole('button', { name: 'Write the note' }).click();
    expect(await alertLine(page).textContent()).toBe(
      'There is no dictation yet. Record, upload a recording, or type it in.',
    );
    await page.getByLabel('Date of service').fill('2026-09-21');
    await page.locator('.note-view__line', { hasText: '09/21/2026' }).waitFor();

    await page.getByRole('button', { name: 'Use the sample dictation' }).click();
    expect(await dictationBox(page).inputValue()).toMatch(new RegExp(`^${sampleFirst}`));
    const ms = await writeNoteTimed(page, 'Write the note');
    console.log(`bench: write the note, sample dictation, browser: ${ms.toFixed(1)} ms`);
    expect(await alertLine(page).textContent()).toBe('');

    // The default template: the page shows exactly the sections the core wrote.
    let stored = (await visits()).find((v) => v.id === id)!;
    expect(stored.sections.length).toBeGreaterThan(0);
    expect(await headings(page)).toEqual(stored.sections.map((s) => s.heading));

    // Taught the three built-in samples, the same dictation comes out in the learned format.
    await server.command('teach_from_samples', { workspaceId });
    await page.reload();
    await page.getByRole('button', { name: 'Show dictation and recorder' }).click();
    await writeNoteTimed(page, 'Rewrite the note from this dictation');
    expect(await headings(page)).toEqual([
      '1. REASON FOR VISIT:',
      '2. INTERVAL HISTORY:',
      '3. VITALS:',
      '4. OBJECTIVE FINDINGS:',
      '5. TREATMENT RENDERED:',
      '6. ASSESSMENT:',
      '7. PLAN:',
    ]);
    expect(await noteSheet(page).locator('.sheet__header div').allTextContents()).toEqual([
      'HOLLOWBROOK SPINE & SPORT CHIROPRACTIC',
      'Daily Treatment Note',
      'Patient: Jonah Whitlock    DOB: 05/09/1975',
      'Date of Service: 09/21/2026    Visit #: 1',
      'Provider: Dr. Ada Fenwick, DC',
    ]);
    expect(await page.getByLabel('3. VITALS:').inputValue()).toBe('BP 132/84 mmHg | HR 76 bpm.');
    expect(await page.locator('.review li').allTextContents()).toContain(
      'Responding favorably to care.',
    );

    // Edit: stored and audited on leaving the field; the panel's value follows before finalizing.
    const objective = page.getByLabel('4. OBJECTIVE FINDINGS:');
    const before = await objective.inputValue();
    expect(before).toContain('- C-flex: 35 deg');
    await panel(page).locator('table.cmp tbody tr', { hasText: '35°' }).waitFor();
    await objective.fill(before.replace('- C-flex: 35 deg', '- C-flex: 30 deg'));
    await page.getByLabel('Date of service').focus();
    await panel(page).locator('table.cmp tbody tr', { hasText: '30°' }).waitFor();
    stored = (await visits()).find((v) => v.id === id)!;
    expect(stored.sections.find((s) => s.heading === '4. OBJECTIVE FINDINGS:')!.body).toContain(
      '- C-flex: 30 deg',
    );
    expect((await audit(id)).entries.at(-1)!.action).toBe('edited');
    expect(
      await panel(page).getByText('First visit on record — nothing to compare yet.').count(),
    ).toBe(1);

    // Finalize: the plan tab comes forward with a draft; approve it.
    await page.getByRole('button', { name: 'Finalize note' }).click();
    await page.getByText('Lock this note for Jonah Whitlock and add it to the record?').waitFor();
    await page.getByRole('button', { name: 'Finalize now' }).click();
    await statusLines(page)
      .filter({
        hasText:
          'Finalized. The suggested plan for the next visit is in the panel on the right, for your approval.',
      })
      .waitFor();
    const planTab = panel(page).getByRole('tab', { name: 'Next visit' });
    expect(await planTab.getAttribute('aria-selected')).toBe('true');
    await panel(page).getByText('Draft — for your approval').waitFor();
    await panel(page).getByRole('button', { name: 'Approve plan' }).click();
    await panel(page)
      .locator('.label', { hasText: /^Approved / })
      .waitFor();
    expect(
      await panel(page).getByLabel('Plan for the next visit').getAttribute('readonly'),
    ).not.toBeNull();
    expect(await page.locator('textarea.note__editor').count()).toBe(0);

    // Export and copy, then the record of actions lists every entry newest first.
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export PDF' }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe('Jonah-Whitlock-2026-09-21-visit-1.pdf');
    await statusLines(page).filter({ hasText: 'PDF downloaded.' }).waitFor();
    expect(await page.getByRole('button', { name: 'Show in folder' }).count()).toBe(0);

    await page.getByRole('button', { name: 'Copy as text' }).click();
    await statusLines(page).filter({ hasText: 'Copied. Paste it into your chart.' }).waitFor();
    const clipboard = await page.evaluate(() => navigator.clipboard.readText());
    const { text } = (await server.command('note_text', { workspaceId, visitId: id })) as {
      text: string;
    };
    expect(clipboard).toBe(text);

    await panel(page).getByRole('tab', { name: 'Record of actions' }).click();
    const record = await audit(id);
    expect(record.check.ok).toBe(true);
    expect(record.entries.map((e) => e.action)).toEqual([
      'created',
      'date-set',
      'dictation-added',
      'note-written',
      'dictation-added',
      'note-written',
      'edited',
      'finalized',
      'plan-drafted',
      'plan-approved',
      'exported',
      'copied',
    ]);
    await panel(page)
      .locator('.chain.ok', {
        hasText: `Chain intact — ${record.entries.length} entries, each sealed to the one before.`,
      })
      .waitFor();
    const shown = await panel(page).locator('ol.audit > li b').allTextContents();
    expect(shown).toEqual(record.entries.map((e) => e.action.replaceAll('-', ' ')).reverse());
    expect(await panel(page).locator('ol.audit code').first().textContent()).toBe(
      `${record.entries.at(-1)!.hash.slice(0, 24)}…`,
    );

    await mkdir(screenshots, { recursive: true });
    await page.screenshot({ path: join(screenshots, 'note-first-visit.png') });
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('second visit: the follow-up dictation, today beside visit 1, trends, the plan, and the words of a value', async () => {
    const page = await browser.context.newPage();
    const problems = recordPageProblems(page);
    const id = await startVisit(page, 2);
    await page.getByLabel('Date of service').fill('2026-09-28');
    await page.locator('.note-view__line', { hasText: '09/28/2026' }).waitFor();
    await page.getByRole('button', { name: 'Use the sample dictation' }).click();
    expect(await dictationBox(page).inputValue()).toMatch(new RegExp(`^${sampleFollowUp}`));
    await writeNoteTimed(page, 'Write the note');

    await panel(page).getByText('Beside visit 1, 09/21/2026.').waitFor();
    expect(await panel(page).locator('table.cmp thead th').allTextContents()).toEqual([
      'Measure',
      'Visit 1',
      'Today',
      'Change',
    ]);
    // Visit 1 was edited to 5/10 before it was finalized: that is the value it is compared with.
    const pain = panel(page)
      .locator('table.cmp tbody tr')
      .filter({ has: page.getByRole('button', { name: 'Pain', exact: true }) });
    expect(await pain.locator('td').allTextContents()).toEqual(['5/10', '4/10', '▼ -1']);
    const badge = pain.locator('.arrow');
    expect(await badge.getAttribute('class')).toBe('arrow changed');
    expect(await badge.getAttribute('title')).toBe('-1 (within normal variation)');
    const worst = panel(page).locator('table.cmp tbody tr', { hasText: 'worst' });
    expect(await worst.locator('td').allTextContents()).toEqual(['8/10', '6/10', '▼ -2']);
    expect(await worst.locator('.arrow').getAttribute('class')).toBe('arrow better');
    expect(await worst.locator('.arrow').getAttribute('title')).toBe('-2');
    const color = await worst.locator('.arrow').evaluate((e) => getComputedStyle(e).color);
    expect(color).toBe('rgb(30, 127, 79)');
    const bp = panel(page).locator('table.cmp tbody tr', { hasText: 'Blood pressure' });
    expect(await bp.locator('td').allTextContents()).toEqual(['132/84', '126/80', '']);

    const sparks = panel(page).locator('.trend svg[role="img"]');
    expect(await sparks.count()).toBeGreaterThan(3);
    expect(
      await panel(page).locator('.trend svg[role="img"][aria-label^="Pain: 6/10, 4/10"]').count(),
    ).toBe(1);

    // Choosing a value marks the words it came from in the dictation.
    await page.getByRole('button', { name: 'Show dictation and recorder' }).click();
    const pick = pain.getByRole('button', { name: 'Pain', exact: true });
    expect(await pick.getAttribute('title')).toBe('“four out of ten”');
    await pick.click();
    const marked = await dictationBox(page).evaluate((box: HTMLTextAreaElement) =>
      box.value.slice(box.selectionStart, box.selectionEnd),
    );
    expect(marked).toBe('four out of ten');

    // The plan for the next visit can be suggested before finalizing.
    await panel(page).getByRole('tab', { name: 'Next visit' }).click();
    await panel(page).getByRole('button', { name: 'Suggest a plan' }).click();
    await panel(page).getByText('Draft — for your approval').waitFor();
    const planned = (await visits()).find((v) => v.id === id)!;
    expect(planned.plan?.lines.length).toBeGreaterThan(0);
    expect(await panel(page).getByLabel('Plan for the next visit').inputValue()).toBe(
      planned.plan!.lines.join('\n'),
    );
    expect(await panel(page).getByText('Why these suggestions:').count()).toBe(1);

    await page.screenshot({ path: join(screenshots, 'note-second-visit.png') });
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('bad input: markup stays text, a 20,000-word dictation is written, and a refusal shows its reason', async () => {
    const page = await browser.context.newPage();
    const id = await startVisit(page, 3);
    const markup =
      '<img src=x onerror="window.hacked=1"><script>window.hacked=1</script> Pain is six out of ten.';
    const words = Array.from({ length: 20000 }, (_, i) => (i % 50 === 49 ? 'pain.' : 'neck')).join(
      ' ',
    );
    await dictationBox(page).fill(`${markup} ${words}`);
    const ms = await writeNoteTimed(page, 'Write the note');
    console.log(`bench: write the note, 20,000 words, browser: ${ms.toFixed(0)} ms`);
    expect(
      await page.evaluate(() => (window as unknown as { hacked?: number }).hacked),
    ).toBeUndefined();
    expect(await noteSheet(page).locator('img, script').count()).toBe(0);
    const all = await page
      .locator('textarea.note__editor')
      .evaluateAll((areas) => areas.map((a) => (a as HTMLTextAreaElement).value).join('\n'));
    expect(all).toContain('<script>');
    // The page still answers.
    expect(await page.evaluate(() => 1 + 1)).toBe(2);

    // A finalized note refuses a change: the busy line clears and the reason shows.
    await server.command('finalize_visit', { workspaceId, visitId: id });
    await page.getByRole('button', { name: 'Show dictation and recorder' }).click();
    await dictationBox(page).fill('Pain is two out of ten.');
    await page.getByRole('button', { name: 'Rewrite the note from this dictation' }).click();
    await alertLine(page)
      .filter({ hasText: 'the note is finalized and can no longer be changed' })
      .waitFor();
    expect(await statusLines(page).first().textContent()).toBe('');
    await page.close();
  });
});
