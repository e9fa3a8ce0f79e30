import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError } from '../../api/client';
import { render } from '../../testing/render';
import { HelpPage } from './HelpPage';

afterEach(() => document.body.replaceChildren());

describe('HelpPage', () => {
  it('reads as the help page: sections, steps, keys and the guide', async () => {
    const view = await render(
      <HelpPage onReplayTour={vi.fn()} onExport={vi.fn(async () => null)} />,
    );
    const article = view.container.querySelector('article')!;
    expect(article.getAttribute('aria-labelledby')).toBe('help-title');
    expect(view.container.querySelector('h1')?.textContent).toBe('Help');
    expect([...view.container.querySelectorAll('h2')].map((h) => h.textContent)).toEqual([
      'How it works',
      'Recording',
      'Bringing in past notes',
      'Your records',
      'Keyboard',
      'Guides',
      'About',
    ]);
    const steps = [...view.container.querySelectorAll('.help__steps li')];
    expect(steps.map((li) => li.querySelector('strong')?.textContent)).toEqual([
      'Teach it your format.',
      'Start a visit.',
      'Read the note.',
      'Finalize.',
      'Approve the next plan.',
    ]);
    expect(steps[1]!.textContent).toBe(
      'Start a visit. Pick the patient (or add one) and press Start visit. Press Record and talk through the visit the way you normally would.',
    );
    expect([...view.container.querySelectorAll('em')].map((e) => e.textContent)).toEqual([
      'Test mic',
      'Record of actions',
    ]);
    const keys = [...view.container.querySelectorAll('.help__keys tr')].map((tr) => [
      tr.querySelector('kbd')?.textContent,
      tr.querySelector('td')?.textContent,
    ]);
    expect(keys).toEqual([
      ['Tab', 'Move between sections of the note'],
      ['Esc', 'Close the tour'],
      ['⌘/Ctrl + F', 'Find in this note'],
    ]);
    const guide = [...view.container.querySelectorAll('a')].find(
      (a) => a.textContent === 'Quick-start guide (PDF)',
    )!;
    expect([guide.getAttribute('href'), guide.target, guide.rel]).toEqual([
      '/quick-start.pdf',
      '_blank',
      'noreferrer',
    ]);
    expect(view.text()).toContain('Quillary · Clinical documentation');
    expect(view.text()).toContain('Quillary 1.0.0');
    expect(view.text()).toContain(
      'Quillary drafts documentation from what you dictate. You review and sign every note; it does not diagnose or give medical advice.',
    );
    await view.unmount();
  });

  it('exports the records, says where a save went, and shows a failure in the alert line', async () => {
    let answer: () => Promise<string | null> = async () =>
      '/home/ada/Documents/Quillary/records.json';
    const onReplayTour = vi.fn();
    const view = await render(<HelpPage onReplayTour={onReplayTour} onExport={() => answer()} />);
    await view.click(view.button('Export all records in this workspace'));
    expect(view.container.querySelector('[role="status"]')?.textContent).toBe(
      'Saved to /home/ada/Documents/Quillary/records.json',
    );
    answer = async () => {
      throw new CommandError('failed', 'the Documents folder is read-only');
    };
    await view.click(view.button('Export all records in this workspace'));
    expect(view.container.querySelector('[role="alert"]')?.textContent).toBe(
      'the Documents folder is read-only',
    );
    expect(view.container.querySelector('[role="status"]')).toBeNull();
    answer = async () => null;
    await view.click(view.button('Export all records in this workspace'));
    expect(view.container.querySelector('[role="alert"]')).toBeNull();
    expect(view.container.querySelector('[role="status"]')).toBeNull();

    await view.click(view.button('Show the tour again'));
    expect(onReplayTour).toHaveBeenCalledTimes(1);
    await view.unmount();
  });
});
