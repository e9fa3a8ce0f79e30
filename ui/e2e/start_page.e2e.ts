import { existsSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  launchChromium,
  recordPageProblems,
  recordRequests,
  startQuillary,
  type ChromiumSession,
  type QuillaryServer,
} from './harness';

let server: QuillaryServer;
let browser: ChromiumSession;

beforeAll(async () => {
  server = await startQuillary();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  if (server) {
    // Ctrl-C stops the server cleanly: every write had committed when its command replied.
    const exit = await server.stop();
    expect(exit).toEqual({ code: 0, signal: null });
    expect(existsSync(server.dataDir)).toBe(false);
  }
});

const workspaceButtons = (page: Page) =>
  page.getByRole('list', { name: 'Workspaces' }).getByRole('button');
const patientNames = (page: Page) =>
  page.getByRole('list', { name: 'Patients' }).getByRole('listitem');

describe('the start page against quillary serve', () => {
  it('lists no workspace at first, opens the synthetic records, and keeps them over a reload', async () => {
    const page = await browser.context.newPage();
    const requests = recordRequests(page);
    const problems = recordPageProblems(page);

    await page.goto(server.address);
    await page.getByText('No workspaces yet.').waitFor();
    // The token left the address as soon as the page had it.
    expect(page.url()).toBe(`${server.origin}/`);
    expect(await workspaceButtons(page).count()).toBe(0);

    await page.getByRole('button', { name: 'Open the Synthetic records workspace' }).click();
    await patientNames(page).first().waitFor();
    expect(await patientNames(page).allTextContents()).toEqual([
      'Jonah Whitlock · born 1975-05-09',
    ]);
    expect(await page.getByRole('heading', { level: 2, name: 'Synthetic records' }).count()).toBe(
      1,
    );

    await page.reload();
    await patientNames(page).first().waitFor();
    expect(await workspaceButtons(page).allTextContents()).toEqual(['Synthetic records workspace']);
    expect(await workspaceButtons(page).first().getAttribute('aria-pressed')).toBe('true');
    expect(await patientNames(page).allTextContents()).toEqual([
      'Jonah Whitlock · born 1975-05-09',
    ]);

    // Opening it again makes no second workspace and no second patient.
    const reloaded = page.waitForResponse((response) =>
      response.url().endsWith('/api/commands/load_workspace'),
    );
    await page.getByRole('button', { name: 'Open the Synthetic records workspace' }).click();
    await reloaded;
    const workspaces = (await server.command('list_workspaces')) as { id: string; kind: string }[];
    expect(workspaces.map((workspace) => workspace.kind)).toEqual(['sample']);
    const open = (await server.command('load_workspace', { workspaceId: workspaces[0]!.id })) as {
      patients: { name: string }[];
    };
    expect(open.patients.map((patient) => patient.name)).toEqual(['Jonah Whitlock']);

    const commands = requests.all().filter((url) => url.includes('/api/commands/'));
    expect(commands.length).toBeGreaterThanOrEqual(5);
    expect(requests.outside(server.origin)).toEqual([]);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('shows the stylesheet and its bundled fonts from its own origin under the page policy', async () => {
    const page = await browser.context.newPage();
    const requests = recordRequests(page);
    const problems = recordPageProblems(page);
    await page.goto(server.address);
    await page.getByRole('heading', { level: 1, name: 'Quillary' }).waitFor();

    const look = await page.evaluate(async () => {
      const [newsreader, geist] = await Promise.all([
        document.fonts.load('400 32px Newsreader', 'Quillary'),
        document.fonts.load('500 15px Geist', 'Quillary'),
      ]);
      const primary = document.querySelector('.btn--primary');
      const heading = document.querySelector('h1');
      if (!primary || !heading) throw new Error('the page is missing its button or heading');
      const button = getComputedStyle(primary);
      return {
        theme: document.documentElement.dataset.theme,
        // A face that the policy refused or that failed to load never reaches "loaded".
        newsreaderLoaded: newsreader.length > 0 && newsreader.every((f) => f.status === 'loaded'),
        geistLoaded: geist.length > 0 && geist.every((f) => f.status === 'loaded'),
        bodyFont: getComputedStyle(document.body).fontFamily,
        bodySize: getComputedStyle(document.body).fontSize,
        headingFont: getComputedStyle(heading).fontFamily,
        headingWeight: getComputedStyle(heading).fontWeight,
        buttonBackground: button.backgroundColor,
        buttonText: button.color,
        buttonRadius: button.borderRadius,
        buttonPadding: button.padding,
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
      buttonBackground: 'rgb(176, 141, 63)',
      buttonText: 'rgb(255, 255, 255)',
      buttonRadius: '8px',
      buttonPadding: '8px 14px',
    });

    // Motion goes when the system asks for less of it.
    const transition = () =>
      page.evaluate(() => getComputedStyle(document.querySelector('.btn')!).transitionDuration);
    expect(await transition()).not.toBe('0s');
    await page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await transition()).toBe('0s');
    await page.emulateMedia({ reducedMotion: 'no-preference' });

    const fonts = requests.all().filter((url) => /\.woff2?$/.test(url));
    expect(fonts.length).toBeGreaterThanOrEqual(2);
    expect(requests.outside(server.origin)).toEqual([]);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it.each([
    {
      width: 1440,
      columns: ['248px', '832px', '360px'],
      areas: '"bar bar bar" "rail doc inspector" "foot foot foot"',
      fillsWindow: true,
      // each region scrolls by itself
      rail: { display: 'block', overflowX: 'auto', overflowY: 'auto' },
    },
    {
      width: 900,
      columns: ['580px', '320px'],
      areas: '"bar bar" "rail rail" "doc inspector" "foot foot"',
      fillsWindow: false,
      // a horizontal strip under the bar
      rail: { display: 'flex', overflowX: 'auto', overflowY: 'auto' },
    },
    {
      width: 600,
      columns: ['600px'],
      areas: '"bar" "rail" "doc" "inspector" "foot"',
      fillsWindow: false,
      rail: { display: 'block', overflowX: 'visible', overflowY: 'visible' },
    },
  ])(
    'lays the app grid out for a window $width px wide',
    async ({ width, columns, areas, fillsWindow, rail }) => {
      const page = await browser.context.newPage();
      await page.setViewportSize({ width, height: 800 });
      await page.goto(server.address);
      await page.getByRole('heading', { level: 1, name: 'Quillary' }).waitFor();
      const grid = await page.evaluate(() => {
        document.getElementById('root')!.hidden = true;
        const app = document.createElement('div');
        app.className = 'app';
        for (const region of ['bar', 'rail', 'doc', 'inspector', 'foot']) {
          const element = document.createElement('div');
          element.className = `app__${region}`;
          app.append(element);
        }
        // A long document: the wide grid keeps to the window and scrolls it inside its region.
        const sheet = document.createElement('div');
        sheet.style.height = '3000px';
        app.querySelector('.app__doc')!.append(sheet);
        document.body.append(app);
        const style = getComputedStyle(app);
        const railStyle = getComputedStyle(app.querySelector('.app__rail')!);
        return {
          columns: style.gridTemplateColumns.split(' '),
          areas: style.gridTemplateAreas,
          height: app.getBoundingClientRect().height,
          rail: {
            display: railStyle.display,
            overflowX: railStyle.overflowX,
            overflowY: railStyle.overflowY,
          },
        };
      });
      expect(grid.columns).toEqual(columns);
      expect(grid.areas).toBe(areas);
      expect(grid.rail).toEqual(rail);
      if (fillsWindow) expect(grid.height).toBe(800);
      else expect(grid.height).toBeGreaterThan(3000);
      await page.close();
    },
  );
});
