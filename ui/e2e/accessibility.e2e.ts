// Accessibility checks (axe-core) in the browser on the welcome screen, the shell with the tour,
// Today, a patient and help; and, when QUILLARY_SCREENSHOTS names a folder, pictures of each of
// those screens at two window sizes.
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { recordRequests, serveForFile } from './harness';

const run = serveForFile();
let axeSource: string;

beforeAll(async () => {
  axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
});

interface Violation {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: string[] }[];
}

/** The serious and critical violations axe finds on the page as it stands. */
async function seriousViolations(page: Page): Promise<string[]> {
  // Evaluated through the browser's debugging channel, so the page's script policy stays as is.
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(): Promise<{ violations: unknown[] }> } }).axe;
    return (await axe.run()).violations as Violation[];
  });
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map(
      (v) =>
        `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
    );
}

const shots = process.env.QUILLARY_SCREENSHOTS;
async function picture(page: Page, name: string) {
  if (!shots) return;
  await mkdir(shots, { recursive: true });
  const { width } = page.viewportSize()!;
  await page.screenshot({ path: join(shots, `${name}-${width}.png`), fullPage: width < 1024 });
}

describe('accessibility', () => {
  it.each([
    { width: 1440, height: 900 },
    { width: 800, height: 900 },
  ])('has no serious or critical violation at $width px', async ({ width, height }) => {
    await run.server.command('write_pref', { key: 'current', value: '' });
    await run.server.command('kv_remove', { key: 'orvane.quillary.coachmarks.v1' });
    const page = await run.browser.context.newPage();
    await page.setViewportSize({ width, height });
    const requests = recordRequests(page);
    await page.goto(run.server.address);
    await page.getByRole('heading', { name: 'Look around first' }).waitFor();
    await page.evaluate(() => document.fonts.ready);
    const found: Record<string, string[]> = {};
    found.welcome = await seriousViolations(page);
    await picture(page, 'welcome');

    await page.getByRole('button', { name: 'Open the Synthetic records workspace' }).click();
    await page.getByRole('dialog', { name: 'Getting started' }).waitFor();
    await page.evaluate(() => document.fonts.ready);
    found['shell with the tour'] = await seriousViolations(page);
    await picture(page, 'shell-tour');
    await page.keyboard.press('Escape');

    found.today = await seriousViolations(page);
    await picture(page, 'today');
    await page
      .getByRole('navigation', { name: 'Patients' })
      .getByRole('button', { name: 'Jonah Whitlock' })
      .click();
    await page.locator('main h1', { hasText: 'Jonah Whitlock' }).waitFor();
    found.patient = await seriousViolations(page);
    await picture(page, 'patient');
    await page.getByRole('button', { name: 'Help' }).click();
    await page.locator('main h1', { hasText: 'Help' }).waitFor();
    found.help = await seriousViolations(page);
    await picture(page, 'help');

    expect(found).toEqual({
      welcome: [],
      'shell with the tour': [],
      today: [],
      patient: [],
      help: [],
    });
    expect(requests.outside(run.server.origin)).toEqual([]);
    await page.close();
  });
});
