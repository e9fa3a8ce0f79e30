// The interface against a real `quillary serve` in headless Chromium: the welcome screen, the
// synthetic records, the tour, the rail, today and patient views, help and its export, the
// address as the route, and the stylesheet.
import { readFile } from 'node:fs/promises';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { recordPageProblems, recordRequests, serveForFile } from './harness';

const run = serveForFile();

const TOUR_KEY = 'orvane.quillary.coachmarks.v1';
const welcomeHeading = 'Talk for ninety seconds. Get back the note you would have typed.';
const REFUSED_NAME = "Type the patient's name.";

async function openPage(): Promise<Page> {
  const page = await run.browser.context.newPage();
  await page.goto(run.server.address);
  return page;
}

const mainHeading = (page: Page) => page.locator('main.app__doc h1').first();
const tourCount = (page: Page) =>
  page.getByRole('dialog', { name: 'Getting started' }).locator('.tour__count');

interface Listed {
  id: string;
  kind: string;
}

describe('the interface against quillary serve', () => {
  it('first start: the welcome screen, then the synthetic records opened twice make one workspace', async () => {
    const page = await run.browser.context.newPage();
    const requests = recordRequests(page);
    const problems = recordPageProblems(page);
    await page.goto(run.server.address);
    await page.getByRole('heading', { level: 1, name: welcomeHeading }).waitFor();
    // The token left the address as soon as the page had it.
    expect(page.url()).toBe(`${run.server.origin}/`);
    const blocks = await page.getByRole('heading', { level: 2 }).allTextContents();
    expect(blocks).toEqual(['Start', 'Look around first']);
    expect(await page.getByRole('img', { name: 'Quillary — Clinical documentation' }).count()).toBe(
      1,
    );

    await page.getByRole('button', { name: 'Open the Synthetic records workspace' }).click();
    await page.locator('.pill', { hasText: 'Synthetic records' }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/');

    // Leave, and open them again from the welcome screen's second way in.
    await page
      .getByRole('dialog', { name: 'Getting started' })
      .getByRole('button', { name: 'Done' })
      .click();
    await page.getByRole('button', { name: 'Workspaces' }).click();
    await page.getByRole('heading', { level: 2, name: 'Open a workspace' }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/');
    await page.getByRole('button', { name: 'Open the Synthetic records workspace' }).click();
    await page.locator('.pill').waitFor();
    const workspaces = (await run.server.command('list_workspaces')) as Listed[];
    expect(workspaces.map((w) => w.kind)).toEqual(['sample']);
    const open = (await run.server.command('load_workspace', {
      workspaceId: workspaces[0]!.id,
    })) as {
      patients: { name: string }[];
    };
    expect(open.patients.map((p) => p.name)).toEqual(['Jonah Whitlock']);

    expect(requests.outside(run.server.origin)).toEqual([]);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('the tour: five marks, Done is kept over a reload, "Show the tour again" starts at 1 of 5', async () => {
    await run.server.command('kv_remove', { key: TOUR_KEY });
    const page = await openPage();
    const problems = recordPageProblems(page);
    await tourCount(page).waitFor();
    const seen: [string, string, boolean][] = [];
    for (;;) {
      const dialog = page.getByRole('dialog', { name: 'Getting started' });
      seen.push([
        (await tourCount(page).textContent()) ?? '',
        (await dialog.locator('.tour__title').textContent()) ?? '',
        (await dialog.locator('.tour__frame').count()) === 1,
      ]);
      const next = dialog.getByRole('button', { name: 'Next' });
      if ((await next.count()) === 0) break;
      await next.click();
    }
    // On Today there is no recorder and no finalize button: those cards sit in the middle.
    expect(seen).toEqual([
      ['1 of 5', 'Start with your format', true],
      ['2 of 5', 'Talk through the visit', false],
      ['3 of 5', 'It reads like your note', true],
      ['4 of 5', 'Numbers carry forward', true],
      ['5 of 5', 'Finalize when it is right', false],
    ]);
    const card = await page.locator('.tour__card').boundingBox();
    expect(card).toMatchObject({ x: 1440 / 2 - 160, y: 900 / 2 - 80, width: 320 });
    await page.getByRole('button', { name: 'Done' }).click();
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await run.server.command('kv_get', { key: TOUR_KEY })).toBe('done');

    await page.reload();
    await mainHeading(page).waitFor();
    await page.waitForTimeout(300);
    expect(await page.getByRole('dialog').count()).toBe(0);

    await page.getByRole('button', { name: 'Help' }).click();
    await page.getByRole('button', { name: 'Show the tour again' }).click();
    expect(await tourCount(page).textContent()).toBe('1 of 5');
    // The first mark frames "Your format" 4px outside it and puts the card below it.
    const target = (await page.locator('[data-coach="format"]').boundingBox())!;
    const frame = (await page.locator('.tour__frame').boundingBox())!;
    expect(frame.x).toBeCloseTo(target.x - 4, 0);
    expect(frame.width).toBeCloseTo(target.width + 8, 0);
    const placed = (await page.locator('.tour__card').boundingBox())!;
    expect(placed.y).toBeCloseTo(target.y + target.height + 10, 0);
    await page.keyboard.press('Escape');
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('patients: an empty name adds nothing; a new patient opens; search; counts; the visits table', async () => {
    const page = await openPage();
    const problems = recordPageProblems(page);
    await mainHeading(page).waitFor();
    const rail = page.getByRole('navigation', { name: 'Patients' });
    const [sample] = (await run.server.command('list_workspaces')) as Listed[];

    await rail.getByRole('button', { name: '+ New patient' }).click();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.closest('label')?.textContent))
      .toBe('Patient name');
    await page.keyboard.press('Enter');
    expect(
      (
        (await run.server.command('load_workspace', { workspaceId: sample!.id })) as {
          patients: unknown[];
        }
      ).patients,
    ).toHaveLength(1);

    await page.keyboard.type('Mara <b>Velde</b>');
    await rail.getByLabel('Date of birth').fill('1980-02-29');
    await rail.getByRole('button', { name: 'Add patient' }).click();
    await page.waitForURL(/\/patients\/p_/);
    expect(await mainHeading(page).textContent()).toBe('Mara <b>Velde</b>');
    expect(await page.locator('main b').count()).toBe(0);
    expect(await page.locator('main header p').textContent()).toBe(
      'Born 02/29/1980 · 0 visits on record',
    );
    expect(
      await page
        .getByText('No visits yet. Start the first one, or bring in past notes with Import.')
        .count(),
    ).toBe(1);

    // Start a visit and write a dictation through the core, as the note view would.
    await page.getByRole('button', { name: 'Start visit 1' }).click();
    await page.waitForURL(/\/notes\/v_/);
    const visitId = new URL(page.url()).pathname.split('/')[2]!;
    const composed = (await run.server.command('compose_draft', {
      workspaceId: sample!.id,
      visitId,
      dictation: 'Patient reports the knee buckles on stairs. Pain 4/10.',
    })) as { sections: { key: string; body: string }[] };
    // The word stays in the dictation only, so the search below can find it nowhere else.
    for (const { key, body } of composed.sections) {
      if (!/buckles/i.test(body)) continue;
      await run.server.command('edit_section', {
        workspaceId: sample!.id,
        visitId,
        sectionKey: key,
        body: body.replace(/buckles/gi, 'gives way'),
      });
    }
    // Written outside this page: a reload reads it.
    await page.reload();
    await mainHeading(page).waitFor();
    await page.getByRole('button', { name: /^Mara/ }).click();
    await page.waitForURL(/\/patients\//);
    expect(await page.getByRole('button', { name: 'Continue open note' }).count()).toBe(1);
    const rows = await page
      .locator('main tbody tr')
      .evaluateAll((trs) =>
        trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent)),
      );
    const today = new Date().toISOString().slice(0, 10);
    const [y, m, d] = today.split('-');
    expect(rows).toEqual([['Visit 1', `${m}/${d}/${y}`, 'Open', '1']]);
    expect(await page.locator('main thead th').allTextContents()).toEqual([
      'Visit',
      'Date',
      'Status',
      'Values',
    ]);

    // Counts: one dictated note today, one open; the dot marks Mara.
    await page.waitForFunction(
      () => document.querySelector('.rail__item .rail__count')?.textContent === '1 note · 1 open',
    );
    expect(await rail.getByRole('img', { name: 'Open note' }).count()).toBe(1);

    // The core answers the search once the typing pauses; each step waits for its answer.
    const search = rail.getByRole('searchbox', { name: 'Search patients and notes' });
    const searchFor = async (text: string) => {
      const answered = page.waitForResponse(
        (r) =>
          r.url().endsWith('/api/commands/search_workspace') &&
          (r.request().postDataJSON() as { text?: string }).text === text,
      );
      await search.fill(text);
      await answered;
    };
    const title = () => rail.locator('.rail__title').textContent();
    await searchFor('m');
    expect(await title()).toBe('Patients');
    await searchFor('ma');
    await expect.poll(title).toBe('1 found');
    expect(await rail.locator('.rail__section .rail__item').allTextContents()).toEqual([
      'Mara <b>Velde</b>',
    ]);
    await searchFor('BUCKLES');
    // Found through its dictation alone: no section holds the word any more.
    await expect
      .poll(() => rail.locator('.rail__section .rail__item').allTextContents())
      .toEqual([`Mara <b>Velde</b> ${today}`]);
    expect(await title()).toBe('1 found');
    await rail.getByRole('button', { name: `Mara <b>Velde</b> ${today}` }).click();
    await page.waitForURL(`**/notes/${visitId}`);
    await search.fill('');

    // Today lists the open note.
    await page.getByRole('button', { name: 'Quillary home' }).click();
    await page.getByRole('heading', { name: 'Today and open notes' }).waitFor();
    const todayRows = await page
      .locator('main tbody tr')
      .evaluateAll((trs) =>
        trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent)),
      );
    expect(todayRows).toEqual([['Mara <b>Velde</b>', `Visit 1 · ${m}/${d}/${y}`, 'Open']]);

    // Two older visits on one day: newest date first, then the higher number first.
    const patientId = (
      (await run.server.command('load_workspace', { workspaceId: sample!.id })) as {
        visits: { id: string; patientId: string }[];
      }
    ).visits.find((v) => v.id === visitId)!.patientId;
    for (let n = 0; n < 2; n++) {
      await run.server.command('create_visit', {
        workspaceId: sample!.id,
        patientId,
        date: '2026-01-05',
      });
    }
    await page.reload();
    await mainHeading(page).waitFor();
    await rail.getByRole('button', { name: /^Mara/ }).click();
    await page.locator('main tbody tr').nth(2).waitFor();
    const ordered = await page
      .locator('main tbody tr')
      .evaluateAll((trs) => trs.map((tr) => tr.querySelector('td')?.textContent));
    expect(ordered).toEqual(['Visit 1', 'Visit 3', 'Visit 2']);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('bad input: a refused command is said in the alert line and the form stays usable; a preference naming a workspace that is gone gives the welcome screen', async () => {
    const page = await openPage();
    const problems = recordPageProblems(page);
    await mainHeading(page).waitFor();
    const rail = page.getByRole('navigation', { name: 'Patients' });
    await rail.getByRole('button', { name: '+ New patient' }).click();
    // Control characters are not kept in a name, so to the core this one is blank.
    await rail.getByLabel('Patient name').fill('\u0007\u0007');
    await rail.getByRole('button', { name: 'Add patient' }).click();
    const alertLine = rail.getByRole('alert');
    await alertLine.waitFor();
    expect(await alertLine.textContent()).toBe(REFUSED_NAME);
    await rail.getByLabel('Patient name').fill('Nell Osgood');
    await rail.getByRole('button', { name: 'Add patient' }).click();
    await page.waitForURL(/\/patients\/p_/);
    expect(await mainHeading(page).textContent()).toBe('Nell Osgood');
    expect(await alertLine.count()).toBe(0);

    await run.server.command('write_pref', { key: 'current', value: 'w_gone' });
    await page.reload();
    await page.getByRole('heading', { level: 1, name: welcomeHeading }).waitFor();
    expect(await page.getByRole('heading', { level: 2 }).allTextContents()).toEqual([
      'Open a workspace',
      'Start',
      'Look around first',
    ]);
    await page.getByRole('button', { name: 'Synthetic records workspace', exact: true }).click();
    await page.locator('.pill', { hasText: 'Synthetic records' }).waitFor();
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('back and forward between today, a patient and help restore the screens', async () => {
    const page = await openPage();
    await mainHeading(page).waitFor();
    const rail = page.getByRole('navigation', { name: 'Patients' });
    await rail.getByRole('button', { name: 'Today' }).click();
    await rail.getByRole('button', { name: 'Jonah Whitlock' }).click();
    await page.waitForURL('**/patients/*');
    await page.getByRole('button', { name: 'Help' }).click();
    await page.waitForURL('**/help');
    expect(await mainHeading(page).textContent()).toBe('Help');
    await page.goBack();
    await page.waitForURL('**/patients/*');
    expect(await mainHeading(page).textContent()).toBe('Jonah Whitlock');
    await page.goBack();
    await page.waitForURL(`${run.server.origin}/`);
    expect(await mainHeading(page).textContent()).toMatch(/^\w+day, \w+ \d+\.$/);
    await page.goForward();
    await page.waitForURL('**/patients/*');
    expect(await mainHeading(page).textContent()).toBe('Jonah Whitlock');
    // A reload keeps the screen.
    await page.reload();
    await mainHeading(page).waitFor();
    expect(await mainHeading(page).textContent()).toBe('Jonah Whitlock');
    expect(
      await rail.getByRole('button', { name: 'Jonah Whitlock' }).getAttribute('aria-current'),
    ).toBe('page');
    await page.close();
  });

  it('the records export downloads quillary-records-synthetic-<date>.json in the export order', async () => {
    const page = await openPage();
    await mainHeading(page).waitFor();
    await page.getByRole('button', { name: 'Help' }).click();
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export all records in this workspace' }).click();
    const download = await downloading;
    const today = new Date().toISOString().slice(0, 10);
    expect(download.suggestedFilename()).toBe(`quillary-records-synthetic-${today}.json`);
    const exported = JSON.parse(await readFile((await download.path())!, 'utf8')) as Record<
      string,
      unknown
    >;
    expect(Object.keys(exported)).toEqual([
      'product',
      'exportedAt',
      'workspace',
      'patients',
      'visits',
      'template',
      'audit',
    ]);
    expect(exported.workspace).toMatchObject({ kind: 'sample', synthetic: true });
    expect(await page.getByRole('alert').count()).toBe(0);
    await page.close();
  });

  it('shows the stylesheet and its bundled fonts from its own origin', async () => {
    const page = await run.browser.context.newPage();
    const requests = recordRequests(page);
    await page.goto(run.server.address);
    await mainHeading(page).waitFor();
    const look = await page.evaluate(async () => {
      const [newsreader, geist] = await Promise.all([
        document.fonts.load('400 32px Newsreader', 'Quillary'),
        document.fonts.load('500 15px Geist', 'Quillary'),
      ]);
      const primary = document.querySelector('.btn--primary') ?? document.querySelector('.btn')!;
      const heading = document.querySelector('h1')!;
      return {
        theme: document.documentElement.dataset.theme,
        newsreaderLoaded: newsreader.length > 0 && newsreader.every((f) => f.status === 'loaded'),
        geistLoaded: geist.length > 0 && geist.every((f) => f.status === 'loaded'),
        bodyFont: getComputedStyle(document.body).fontFamily,
        bodySize: getComputedStyle(document.body).fontSize,
        headingFont: getComputedStyle(heading).fontFamily,
        headingWeight: getComputedStyle(heading).fontWeight,
        buttonRadius: getComputedStyle(primary).borderRadius,
      };
    });
    expect(look).toEqual({
      theme: 'light',
      newsreaderLoaded: true,
      geistLoaded: true,
      bodyFont: expect.stringMatching(/^Geist, -apple-system/),
      bodySize: '15px',
      headingFont: 'Newsreader, Georgia, "Times New Roman", serif',
      headingWeight: '400',
      buttonRadius: '8px',
    });
    // Motion goes when the system asks for less of it.
    const transition = () =>
      page.evaluate(() => getComputedStyle(document.querySelector('.btn')!).transitionDuration);
    expect(await transition()).not.toBe('0s');
    await page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await transition()).toBe('0s');
    expect(requests.outside(run.server.origin)).toEqual([]);
    await page.close();
  });

  it.each([
    {
      width: 1440,
      columns: ['248px', '832px', '360px'],
      areas: '"bar bar bar" "rail doc inspector" "foot foot foot"',
      fillsWindow: true,
    },
    {
      width: 900,
      columns: ['580px', '320px'],
      areas: '"bar bar" "rail rail" "doc inspector" "foot foot"',
      fillsWindow: false,
    },
    {
      width: 600,
      columns: ['600px'],
      areas: '"bar" "rail" "doc" "inspector" "foot"',
      fillsWindow: false,
    },
  ])(
    'lays the shell out for a window $width px wide',
    async ({ width, columns, areas, fillsWindow }) => {
      const page = await run.browser.context.newPage();
      await page.setViewportSize({ width, height: 800 });
      await page.goto(run.server.address);
      await mainHeading(page).waitFor();
      const grid = await page.evaluate(() => {
        const app = document.querySelector('.app')!;
        const style = getComputedStyle(app);
        return {
          columns: style.gridTemplateColumns.split(' '),
          areas: style.gridTemplateAreas,
          height: app.getBoundingClientRect().height,
          docScrolls: getComputedStyle(document.querySelector('.app__doc')!).overflowY,
        };
      });
      expect(grid.columns).toEqual(columns);
      expect(grid.areas).toBe(areas);
      if (fillsWindow) {
        expect(grid.height).toBe(800);
        expect(grid.docScrolls).toBe('auto');
      } else {
        expect(grid.docScrolls).toBe('visible');
      }
      await page.close();
    },
  );
});
