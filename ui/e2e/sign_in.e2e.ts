// Signing in by the e-mailed link, against the local stand-in of the maker's service: the link
// requested, pasted, refused, and arriving in the page's address.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import {
  launchChromium,
  recordPageProblems,
  recordRequests,
  startMakerService,
  startQuillary,
  type ChromiumSession,
  type MakerService,
  type QuillaryServer,
} from './harness';

let maker: MakerService;
let server: QuillaryServer;
let browser: ChromiumSession;

beforeAll(async () => {
  maker = await startMakerService();
  server = await startQuillary({ env: { QUILLARY_SERVICE_URL: maker.base } });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  if (server) expect(await server.stop()).toEqual({ code: 0, signal: null });
  await maker?.stop();
});

const EMAIL = 'ada.lane@clinic.test';
const alert = (page: Page) => page.getByRole('alert');

interface Listed {
  id: string;
  kind: string;
  accountId?: string;
  email?: string;
}

const practices = async () =>
  ((await server.command('list_workspaces')) as Listed[]).filter((w) => w.kind === 'practice');

describe('sign-in by the e-mailed link', () => {
  it('requests a link, refuses text that is not one, and opens the practice from the pasted link', async () => {
    const page = await browser.context.newPage();
    const requests = recordRequests(page);
    const problems = recordPageProblems(page);
    await page.goto(server.address);
    await page.getByRole('heading', { name: 'Start' }).waitFor();

    await page.getByLabel('Your name').fill('Ada Lane');
    await page.getByLabel('Work email').fill(EMAIL);
    await page.getByLabel('Practice name').fill('Lane Physio');
    await page.getByLabel('Clinicians').selectOption('3+');
    const emailed = maker.nextLink(EMAIL);
    await page.getByRole('button', { name: 'Send my link' }).click();
    const sent = page.getByRole('status');
    await sent.waitFor();
    expect(await sent.textContent()).toBe(
      `We sent a link to ${EMAIL}. Open it on this computer, or paste it below.`,
    );
    expect(await sent.locator('strong').textContent()).toBe(EMAIL);
    const link = await emailed;

    const paste = page.getByLabel('Already have the link? Paste it here');
    await paste.fill('my workspace please');
    await page.getByRole('button', { name: 'Open my workspace' }).click();
    await alert(page).waitFor();
    expect(await alert(page).textContent()).toBe(
      'That does not look like the link from the email.',
    );
    expect(await page.getByRole('heading', { name: 'Start' }).count()).toBe(1);

    await paste.fill(`   ${link}\t  `);
    await page.getByRole('button', { name: 'Open my workspace' }).click();
    await page.locator('.app__ws').waitFor();
    expect(await page.locator('.app__ws').textContent()).toBe('My practice');
    const [practice] = await practices();
    expect(practice).toMatchObject({ accountId: expect.any(String), email: EMAIL });

    // The sign-in went through the server: the page itself only ever spoke to its own origin.
    expect(requests.outside(server.origin)).toEqual([]);
    expect(problems()).toEqual([]);
    await page.close();
  });

  it('a link arriving in the address opens the same workspace, and the address becomes "/"', async () => {
    const page = await browser.context.newPage();
    const requests = recordRequests(page);
    const before = await practices();
    expect(before).toHaveLength(1);
    // Start from the welcome screen, as after "Workspaces".
    await server.command('write_pref', { key: 'current', value: '' });

    const link = new URL(await maker.requestLink(EMAIL));
    await page.goto(`${server.origin}/${link.search}#token=${server.token}`);
    await page.locator('.app__ws').waitFor();
    expect(page.url()).toBe(`${server.origin}/`);
    expect(await practices()).toEqual(before);
    await page.reload();
    await page.locator('.app__ws').waitFor();
    expect(await practices()).toEqual(before);

    // The same link a second time is refused, and the welcome screen says why.
    await page.getByRole('button', { name: 'Workspaces' }).click();
    await page.goto(`${server.origin}/${link.search}#token=${server.token}`);
    await alert(page).waitFor();
    expect(await alert(page).textContent()).toBe(
      'That link has expired or was already used. Ask for a fresh one.',
    );
    expect(page.url()).toBe(`${server.origin}/`);
    expect(requests.outside(server.origin)).toEqual([]);
    await page.close();
  });

  it('a link without its sign-in part says so', async () => {
    const page = await browser.context.newPage();
    await page.goto(server.address);
    await page.getByRole('heading', { name: 'Start' }).waitFor();
    await page.getByLabel('Already have the link? Paste it here').fill(`${maker.base}/?t=abc`);
    await page.getByRole('button', { name: 'Open my workspace' }).click();
    await alert(page).waitFor();
    expect(await alert(page).textContent()).toBe(
      'That link is missing its sign-in part. Copy the whole link from the email.',
    );
    await page.close();
  });
});
