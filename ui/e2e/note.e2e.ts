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
  SAMPLE_HEADINGS,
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
  typicalWords: number;
}
interface Visit {
  id: string;
  visitNumber: number;
  status: string;
  sections: Section[];
  header: string[];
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

interface WriteTiming {
  /** From the press to the note on screen with the busy line cleared. */
  total: number;
  /** The time each command took, from the request to the last byte of its answer. */
  commands: Record<string, number>;
}

/** Presses the button and measures until the note is on screen, in the page's own clock. */
async function writeNoteTimed(page: Page, name: string): Promise<WriteTiming> {
  return page.evaluate(
    (buttonName) =>
      new Promise<WriteTiming>((resolve, reject) => {
        const button = [...document.querySelectorAll('button')].find(
          (b) => b.textContent === buttonName,
        );
        if (!button) return reject(new Error(`no button ${buttonName}`));
        const before = document.querySelector('[aria-label="The note"]')?.textContent ?? null;
        performance.clearResourceTimings();
        const start = performance.now();
        const observer = new MutationObserver(() => {
          const sheet = document.querySelector('[aria-label="The note"]');
          if (
            sheet &&
            sheet.textContent !== before &&
            !document.querySelector('.note-view__status [role="status"]')?.textContent
          ) {
            observer.disconnect();
            const total = performance.now() - start;
            const commands: Record<string, number> = {};
            for (const entry of performance.getEntriesByType('resource')) {
              const command = /\/api\/commands\/(\w+)$/.exec(entry.name)?.[1];
              if (command) commands[command] = (commands[command] ?? 0) + entry.duration;
            }
            resolve({ total, commands });
          }
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
        button.click();
      }),
    name,
  );
}

function benchLine(what: string, timing: WriteTiming): string {
  const parts = Object.entries(timing.commands).map(([c, ms]) => `${c} ${ms.toFixed(0)} ms`);
  return `bench: write the note, ${what}, browser: ${timing.total.toFixed(1)} ms (${parts.join(', ')})`;
}

/** Puts the text into the dictation box at once, as pasting does. */
async function paste(page: Page, text: string): Promise<void> {
  await dictationBox(page).evaluate((box: HTMLTextAreaElement, value: string) => {
    box.focus();
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
    setValue.call(box, value);
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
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
    console.log(benchLine('sample dictation', await writeNoteTimed(page, 'Write the note')));
    expect(await alertLine(page).textContent()).toBe('');

    // The default template: the page shows exactly the sections the core wrote.
    // The default template: five sections and a one-line header, no sign-off.
    expect(await headings(page)).toEqual([
      'Subjective:',
      'Objective:',
      'Treatment:',
      'Assessment:',
      'Plan:',
    ]);
    expect(await noteSheet(page).locator('.sheet__header div').allTextContents()).toEqual([
      'Patient: Jonah Whitlock    Date of service: 09/21/2026',
    ]);
    let stored = (await visits()).find((v) => v.id === id)!;
    expect(await page.getByLabel('Treatment:').inputValue()).toBe(
      stored.sections.find((s) => s.heading === 'Treatment:')!.body,
    );
    expect(stored.sections.find((s) => s.heading === 'Treatment:')!.body).toMatch(/^- /);

    // Taught the three built-in samples, the same dictation comes out in the learned format.
    await server.command('teach_from_samples', { workspaceId });
    await page.reload();
    await page.getByRole('button', { name: 'Show dictation and recorder' }).click();
    await writeNoteTimed(page, 'Rewrite the note from this dictation');
    expect(await headings(page)).toEqual(SAMPLE_HEADINGS);
    expect(await noteSheet(page).locator('.sheet__header div').allTextContents()).toEqual([
      'HOLLOWBROOK SPINE & SPORT CHIROPRACTIC',
      'Daily Treatment Note',
      'Patient: Jonah Whitlock    DOB: 05/09/1975',
      'Date of Service: 09/21/2026    Visit #: 1',
      'Provider: Dr. Ada Fenwick, DC',
    ]);
    // The worked example, section by section, as the editors hold it.
    const bodies = await page
      .locator('textarea.note__editor')
      .evaluateAll((areas) => areas.map((a) => (a as HTMLTextAreaElement).value));
    expect(bodies).toEqual([
      'Follow-up for neck pain.',
      'Pt reports the neck is about the same as last week, stiffness is worse in the morning and when driving, Pain: 6/10 today, worst 8/10. Pt is sleeping better with the new pillow. Pt denies numbness or tingling in the arms.',
      'BP 132/84 mmHg | HR 76 bpm.',
      [
        '- C-flex: 35 deg',
        '- C-ext: 40 deg',
        '- C-rot (L): 55 deg',
        '- C-rot (R): 65 deg',
        '- Grip (R): 4+/5',
        '- Grip (L): 5/5',
        '- NDI: 32%',
        '- Tenderness and hypertonicity in the R upper trap and levator.',
        "- Spurling's negative bilat.",
      ].join('\n'),
      [
        '- CMT, diversified, C5, C6, T4.',
        '- E-stim (IFC) x 12 min to cervical paraspinals.',
        '- Ther ex x 10 min, chin tucks and scapular retraction.',
        '- Pt tolerated treatment well with no adverse reaction.',
      ].join('\n'),
      'Cervical sprain/strain with R upper trap myofascial involvement, improving slowly. Responding favorably to care.',
      'Continue care 2x/wk x 4 wks. HEP chin tucks 2x10 2x/day. Re-eval in 4 wks.',
    ]);
    expect(await noteSheet(page).locator('.sheet__signoff div').allTextContents()).toEqual([
      'Electronically signed: Ada Fenwick, DC',
      '09/21/2026',
    ]);
    // The review box lists what came from the format and the stock wording, section by section.
    expect(await page.locator('.review li').allTextContents()).toEqual([
      'CMT, diversified, C5, C6, T4.',
      'E-stim (IFC) x 12 min to cervical paraspinals.',
      'Pt tolerated treatment well with no adverse reaction.',
      'Responding favorably to care.',
      'Continue care 2x/wk x 4 wks.',
      'Re-eval in 4 wks.',
    ]);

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
    console.log(
      benchLine('follow-up sample dictation', await writeNoteTimed(page, 'Write the note')),
    );

    await panel(page).getByText('Beside visit 1, 09/21/2026.').waitFor();
    // The table follows the panel's answer for the written note.
    await panel(page).locator('table.cmp tbody tr', { hasText: 'Neck Disability Index' }).waitFor();
    expect(await panel(page).locator('table.cmp thead th').allTextContents()).toEqual([
      'Measure',
      'Visit 1',
      'Today',
      'Change',
    ]);
    // Every row: before, today, and the badge with its class and tooltip. Visit 1's flexion was
    // edited to 30° before it was finalized: that is the value it is compared with.
    const rows = await panel(page)
      .locator('table.cmp tbody tr')
      .evaluateAll((trs) =>
        trs.map((tr) => {
          const cells = [...tr.querySelectorAll('td')].map((td) => td.textContent);
          const arrow = tr.querySelector('.arrow');
          return [...cells, arrow?.className ?? '', arrow?.getAttribute('title') ?? ''];
        }),
      );
    expect(rows).toEqual([
      ['6/10', '4/10', '▼ -2', 'arrow better', '-2'],
      ['8/10', '6/10', '▼ -2', 'arrow better', '-2'],
      ['132/84', '126/80', '', '', ''],
      ['76 bpm', '72 bpm', '▼ -4', 'arrow changed', '-4'],
      ['30°', '45°', '▲ +15', 'arrow better', '+15'],
      ['40°', '50°', '▲ +10', 'arrow better', '+10'],
      ['55°', '65°', '▲ +10', 'arrow better', '+10'],
      ['65°', '70°', '▲ +5', 'arrow changed', '+5 (within normal variation)'],
      ['4+/5', '5/5', '▲ +0.7', 'arrow better', '+0.7'],
      ['5/5', '5/5', '=', 'arrow same', 'No change'],
      ['32%', '24%', '▼ -8', 'arrow better', '-8'],
    ]);
    const pain = panel(page)
      .locator('table.cmp tbody tr')
      .filter({ has: page.getByRole('button', { name: 'Pain', exact: true }) });
    const arrowColour = (row: typeof pain) =>
      row.locator('.arrow').evaluate((e) => getComputedStyle(e).color);
    const okColour = await page.evaluate(() => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--ok)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    expect(await arrowColour(pain)).toBe(okColour);
    const rotation = panel(page).locator('table.cmp tbody tr', { hasText: '▲ +5' });
    expect(await arrowColour(rotation)).not.toBe(okColour);

    // A trend line for every value measured at both visits; today's point is the larger dot.
    const sparks = panel(page).locator('.trend svg[role="img"]');
    expect(await sparks.count()).toBe(rows.length);
    const painTrend = panel(page).locator('.trend svg[role="img"][aria-label="Pain: 6/10, 4/10"]');
    expect(await painTrend.locator('path').getAttribute('d')).toBe('M4.0 4.0 L116.0 24.0');
    expect(
      await painTrend.locator('circle').evaluateAll((dots) => dots.map((d) => d.getAttribute('r'))),
    ).toEqual(['2', '3']);

    // Choosing a value marks the words it came from in the dictation.
    await page.getByRole('button', { name: 'Show dictation and recorder' }).click();
    const pick = pain.getByRole('button', { name: 'Pain', exact: true });
    expect(await pick.getAttribute('title')).toBe('“pain is four out of ten”');
    await pick.click();
    const marked = await dictationBox(page).evaluate((box: HTMLTextAreaElement) =>
      box.value.slice(box.selectionStart, box.selectionEnd),
    );
    expect(marked).toBe('pain is four out of ten');

    await page.screenshot({ path: join(screenshots, 'note-values-1440.png') });
    await page.setViewportSize({ width: 800, height: 900 });
    await page.screenshot({ path: join(screenshots, 'note-values-800.png') });
    await page.setViewportSize({ width: 1440, height: 900 });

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

  it('hints: an emptied section, and one far longer than the clinician usually writes', async () => {
    const page = await browser.context.newPage();
    const { id } = (await server.command('create_visit', { workspaceId, patientId })) as {
      id: string;
    };
    await page.goto(`${server.origin}/notes/${id}#token=${server.token}`);
    await dictationBox(page).fill(
      'Neck pain follow up. Pain is six out of ten. Blood pressure one twenty over eighty. Cervical flexion forty degrees. Plan, continue two times a week.',
    );
    await writeNoteTimed(page, 'Write the note');
    const sections = (await visits()).find((v) => v.id === id)!.sections;
    const usual = sections.find((s) => s.typicalWords > 0)!;
    const hintOf = (heading: string) =>
      noteSheet(page).locator('.sheet__section', { hasText: heading }).locator('.hint');

    // Far more words than usual: the hint appears once the edit is stored, and goes with them.
    const long = Array.from(
      { length: Math.max(Math.floor(2.5 * usual.typicalWords) + 1, 41) },
      () => 'word',
    ).join(' ');
    const editor = page.getByLabel(usual.heading, { exact: true });
    await editor.fill(long);
    expect(await hintOf(usual.heading).count()).toBe(0);
    await page.getByLabel('Date of service').focus();
    await hintOf(usual.heading)
      .filter({ hasText: `Longer than your usual ${usual.typicalWords} words here.` })
      .waitFor();
    await editor.fill('word');
    await page.getByLabel('Date of service').focus();
    await hintOf(usual.heading).waitFor({ state: 'detached' });

    // An emptied section is stored empty, audited, and invites typing.
    const vitals = sections.find((s) => s.heading === '3. VITALS:')!;
    expect(vitals.body).toBe('BP 120/80 mmHg.');
    await page.getByLabel(vitals.heading, { exact: true }).fill('');
    await page.getByLabel('Date of service').focus();
    await noteSheet(page)
      .locator('.sheet__section', { hasText: vitals.heading })
      .getByText('Nothing dictated for this section. Type here or leave it out.')
      .waitFor();
    const after = (await visits()).find((v) => v.id === id)!;
    expect(after.sections.find((s) => s.key === vitals.key)!.body).toBe('');
    expect((await audit(id)).entries.map((e) => e.action).slice(-3)).toEqual([
      'edited',
      'edited',
      'edited',
    ]);
    await page.close();
  });

  it('bad input: a text file, an empty recording, over the size limit, markup as text, 20,000 words, a refusal', async () => {
    const page = await browser.context.newPage();
    const visit = (await server.command('create_visit', { workspaceId, patientId })) as {
      id: string;
    };
    const id = visit.id;
    await page.goto(`${server.origin}/notes/${id}#token=${server.token}`);
    await dictationBox(page).waitFor();

    // A file that is not audio never reaches the store; an empty recording is refused by it.
    const upload = page.locator('input[type="file"]');
    await upload.setInputFiles({
      name: 'notes.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('hi'),
    });
    await alertLine(page)
      .filter({
        hasText: 'That file is not a recording. Upload an audio file: m4a, mp3, wav or webm.',
      })
      .waitFor();
    await upload.setInputFiles({
      name: 'empty.wav',
      mimeType: 'audio/wav',
      buffer: Buffer.alloc(0),
    });
    await alertLine(page).filter({ hasText: 'The recording is empty.' }).waitFor();
    expect(await statusLines(page).first().textContent()).toBe('');
    // Over the size limit: the reason shows, the busy line clears, nothing is stored.
    await paste(page, 'neck '.repeat(40_001));
    await page.getByRole('button', { name: 'Write the note' }).click();
    await alertLine(page)
      .filter({ hasText: 'The dictation is longer than 200,000 characters.' })
      .waitFor();
    expect(await statusLines(page).first().textContent()).toBe('');
    expect(await noteSheet(page).count()).toBe(0);
    expect((await audit(id)).entries.map((e) => e.action)).toEqual(['created']);

    const markup =
      '<img src=x onerror="window.hacked=1"><script>window.hacked=1</script> Pain is six out of ten.';
    const words = Array.from({ length: 20000 }, (_, i) => (i % 50 === 49 ? 'pain.' : 'neck')).join(
      ' ',
    );
    await paste(page, `${markup} ${words}`);
    console.log(benchLine('20,000 words', await writeNoteTimed(page, 'Write the note')));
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
      .filter({ hasText: 'This note is finalized and can no longer be changed.' })
      .waitFor();
    expect(await statusLines(page).first().textContent()).toBe('');
    await page.close();
  });
});
