import { afterEach, describe, expect, it, vi } from 'vitest';
import type { NoteTemplate, TemplateSection } from '../../api/commands';
import {
  deferred,
  fileOf,
  unreadFileOf,
  plainTemplate,
  renderView,
  type Handler,
} from '../../testing/view_harness';
import {
  evidenceTexts,
  formExample,
  headerPreviewLine,
  headingStyleSentence,
  sectionManner,
  stockLine,
  wordingOf,
} from './FormatView';

// Each test loads React and the screen afresh; on a busy machine that outlasts the default.
vi.setConfig({ testTimeout: 30_000 });

const loadView = () => import('./FormatView').then((m) => m.FormatView);

const plainPreviews: Record<string, Handler> = {
  phrasing_preview: () => ({
    chips: [
      'Cervical flexion 40°',
      'Cervical left rotation 60°',
      'Pain 6/10',
      'BP 128/82 mmHg',
      'Right grip 4+/5',
    ],
  }),
  format_preview: () => ({
    headings: ['Subjective:', 'Objective:', 'Treatment:', 'Assessment:', 'Plan:'],
    roles: ['History / subjective', 'Exam / objective', 'Treatment', 'Assessment', 'Plan'],
    signoff: ['Signed: 09/21/2026'],
    dateExample: '09/21/2026',
  }),
};

// jsdom has no DataTransfer; a drop event only needs its files.
function dragEvent(type: string, files: File[] = []): Event {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: { files, dropEffect: 'none' } });
  return event;
}

afterEach(() => {
  delete window.quillaryHost;
  document.body.replaceChildren();
});

describe('FormatView before any teaching', () => {
  it('shows the plain layout, its warning and the example values', async () => {
    const view = await renderView(loadView, { handlers: plainPreviews });
    expect(view.text('h1')).toEqual(['Your format']);
    expect(view.text('.meta')).toEqual([
      'Upload three of your own past notes — PDF, Word or text.',
    ]);
    expect(view.text('.fmt-table td.h')).toEqual([
      'Subjective:',
      'Objective:',
      'Treatment:',
      'Assessment:',
      'Plan:',
    ]);
    expect(view.text('.fmt-table tbody tr td:nth-child(2)')[0]).toBe('History / subjective');
    expect(view.container.textContent).toContain(
      'Headings are not numbered, Title Case, ending in a colon, text starts on the next line.',
    );
    expect(view.text('.chip')).toEqual([
      'Cervical flexion 40°',
      'Cervical left rotation 60°',
      'Pain 6/10',
      'BP 128/82 mmHg',
      'Right grip 4+/5',
    ]);
    expect(view.text('.small.muted')).toContain(
      'This is the plain layout Quillary uses until you upload three of your own notes.',
    );
    expect(view.text('.note__header')).toEqual(['Patient: [patient]    DOB: [dob]']);
    expect(view.text('.note__signoff')).toEqual(['Signed: 09/21/2026']);
    expect(view.container.textContent).toContain('Dates are written 09/21/2026.');
    // No evidence, no "From your notes" line.
    expect(view.container.textContent).not.toContain('From your notes');
    await view.unmount();
  });

  it('offers the sample notes only in the workspace of synthetic records', async () => {
    for (const synthetic of [true, false]) {
      const view = await renderView(loadView, {
        handlers: plainPreviews,
        workspace: { synthetic },
      });
      const link = [...view.container.querySelectorAll('button.linkish')].filter(
        (b) => b.textContent === 'Use the three sample notes (Word, PDF, text)',
      );
      expect(link.length).toBe(synthetic ? 1 : 0);
      await view.unmount();
      document.body.replaceChildren();
    }
  });

  it('says so when the template has no sign-off', async () => {
    const template = { ...plainTemplate(), signoff: [] };
    const view = await renderView(loadView, { handlers: plainPreviews, workspace: { template } });
    expect(view.text('.muted.small')).toContain('No sign-off block found.');
    expect(view.container.querySelector('.note__signoff')).toBeNull();
    await view.unmount();
  });
});

describe('FormatView teaching', () => {
  it('reads chosen files, shows the unreadable ones, and reloads the workspace', async () => {
    const pending = deferred<unknown>();
    const view = await renderView(loadView, {
      handlers: { ...plainPreviews, teach_from_files: () => pending.promise },
    });
    const input = view.container.querySelector<HTMLInputElement>('.drop input[type="file"]')!;
    expect(input.accept).toBe('.pdf,.docx,.txt,.text,.md');
    expect(input.multiple).toBe(true);
    Object.defineProperty(input, 'files', {
      value: [fileOf('visit.doc', 'old'), fileOf('n1.txt', 'hi')],
      configurable: true,
    });
    await view.act(async () => input.dispatchEvent(new Event('change', { bubbles: true })));
    await view.until(() => view.calls.some(([name]) => name === 'teach_from_files'));

    expect(view.text('[role="status"]')).toEqual(['Reading your notes…']);
    const [, args] = view.calls.find(([name]) => name === 'teach_from_files')!;
    expect(args).toEqual({
      workspaceId: 'w_test',
      files: [
        { name: 'visit.doc', bytesBase64: btoa('old') },
        { name: 'n1.txt', bytesBase64: btoa('hi') },
      ],
    });
    expect(view.reloads()).toBe(0);

    pending.resolve({
      errors: ['visit.doc: visit.doc is not a PDF, Word (.docx) or text file.'],
      learned: true,
      template: null,
    });
    await view.settle();
    expect(view.text('.err.small')).toEqual([
      'visit.doc: visit.doc is not a PDF, Word (.docx) or text file.',
    ]);
    expect(view.text('[role="status"]')).toEqual(['']);
    expect(view.reloads()).toBe(1);

    // The shell hands over the learned template; the title names its files and the previews are
    // asked again for it.
    const previews = view.calls.filter(([name]) => name === 'format_preview').length;
    await view.update({
      learned: true,
      template: { ...plainTemplate(), learnedFrom: [{ name: 'n1.txt', words: 2, sections: 1 }] },
    });
    expect(view.text('.meta')).toEqual(['Learned from n1.txt.']);
    expect(view.calls.filter(([name]) => name === 'format_preview').length).toBe(previews + 1);
    // The errors of the last upload stay until the next one starts.
    expect(view.text('.err.small').length).toBe(1);
    await view.unmount();
  });

  it('names a file too large to send, or says the files are too large together, sending nothing', async () => {
    const view = await renderView(loadView, {
      handlers: {
        ...plainPreviews,
        teach_from_files: () => ({ errors: [], learned: true, template: null }),
      },
    });
    const input = view.container.querySelector<HTMLInputElement>('.drop input[type="file"]')!;
    const choose = async (files: File[]) => {
      Object.defineProperty(input, 'files', { value: files, configurable: true });
      await view.act(async () => input.dispatchEvent(new Event('change', { bubbles: true })));
      await view.settle();
    };
    const mb = 1024 * 1024;
    await choose([unreadFileOf('scan of 2019.pdf', 45 * mb + 1), fileOf('n1.txt', 'hi')]);
    expect(view.text('.err.small')).toEqual(['scan of 2019.pdf is larger than 45 MB.']);
    await choose([unreadFileOf('a.pdf', 23 * mb), unreadFileOf('b.pdf', 23 * mb)]);
    expect(view.text('.err.small')).toEqual([
      'The files chosen are larger than 45 MB together. Choose fewer at a time.',
    ]);
    expect(view.calls.map(([name]) => name)).not.toContain('teach_from_files');
    expect(view.reloads()).toBe(0);
    // Files that fit are sent, and the message goes.
    await choose([fileOf('n1.txt', 'hi')]);
    await view.until(() => view.reloads() === 1);
    expect(view.text('.err.small')).toEqual([]);
    await view.unmount();
  });

  it('teaches from dropped files, marks the zone while dragging, and ignores an empty drop', async () => {
    const view = await renderView(loadView, {
      handlers: {
        ...plainPreviews,
        teach_from_files: () => ({ errors: [], learned: true, template: null }),
      },
    });
    const zone = view.container.querySelector<HTMLElement>('.drop')!;
    await view.act(async () => zone.dispatchEvent(dragEvent('dragenter')));
    expect(zone.dataset.over).toBe('true');
    await view.act(async () => zone.dispatchEvent(dragEvent('dragleave')));
    expect(zone.dataset.over).toBeUndefined();

    await view.act(async () => zone.dispatchEvent(dragEvent('dragover')));
    await view.act(async () => zone.dispatchEvent(dragEvent('drop', [])));
    await view.settle();
    expect(zone.dataset.over).toBeUndefined();
    expect(view.calls.map(([name]) => name)).not.toContain('teach_from_files');
    expect(view.reloads()).toBe(0);

    await view.act(async () => zone.dispatchEvent(dragEvent('drop', [fileOf('a.txt', 'A')])));
    await view.until(() => view.reloads() === 1);
    expect(view.calls.filter(([name]) => name === 'teach_from_files').length).toBe(1);
    expect(view.reloads()).toBe(1);
    await view.unmount();
  });

  it('teaches from the sample notes, and shows a refusal instead of failing quietly', async () => {
    let refuse = false;
    const view = await renderView(loadView, {
      handlers: {
        ...plainPreviews,
        teach_from_samples: () => {
          if (refuse) throw { code: 'database', message: 'The workspace could not be written.' };
          return { errors: [], learned: true, template: null };
        },
      },
    });
    const link = view.container.querySelector<HTMLButtonElement>('button.linkish')!;
    await view.act(async () => link.click());
    await view.settle();
    expect(view.calls).toContainEqual(['teach_from_samples', { workspaceId: 'w_test' }]);
    expect(view.reloads()).toBe(1);

    refuse = true;
    await view.act(async () => link.click());
    await view.settle();
    expect(view.text('.err.small')).toEqual(['The workspace could not be written.']);
    expect(link.disabled).toBe(false);
    await view.unmount();
  });
});

describe('FormatView words', () => {
  const style = (over: Partial<NoteTemplate['headingStyle']>) => ({
    ...plainTemplate().headingStyle,
    ...over,
  });

  it('describes every heading style', () => {
    const cases: [Partial<NoteTemplate['headingStyle']>, string][] = [
      [
        {},
        'Headings are not numbered, Title Case, ending in a colon, text starts on the next line.',
      ],
      [
        { numbering: 'arabic-dot', case: 'upper' },
        'Headings are numbered, ALL CAPITALS, ending in a colon, text starts on the next line.',
      ],
      [
        { numbering: 'roman', case: 'sentence', colon: false, inline: true },
        'Headings are Roman numerals, sentence case, no colon, text starts on the heading line.',
      ],
      [{ numbering: 'letter' }, expect.stringContaining('Headings are numbered,')],
      [{ numbering: 'arabic-paren' }, expect.stringContaining('Headings are numbered,')],
    ];
    for (const [over, sentence] of cases)
      expect(headingStyleSentence(style(over))).toEqual(sentence);
  });

  it('writes how a section is written, with its presence and stock phrases', () => {
    const base = plainTemplate().sections[0]!;
    const cases: [Partial<TemplateSection>, string][] = [
      [{ medianWords: 42 }, 'Sentences · about 42 words'],
      [{ style: 'bullets', bullet: '•', medianWords: 12 }, 'Bullets (•) · about 12 words'],
      [{ presence: 2 / 3, medianWords: 9 }, 'Sentences · about 9 words · in 67% of notes'],
      [{ presence: 0.005, medianWords: 9 }, 'Sentences · about 9 words · in 1% of notes'],
    ];
    for (const [over, text] of cases) expect(sectionManner({ ...base, ...over })).toBe(text);
    expect(stockLine({ text: 'Continue care {n}x/wk x {n} wks.', always: true })).toBe(
      '“Continue care #x/wk x # wks.” — every note',
    );
    expect(stockLine({ text: 'Tolerated well.', always: false })).toBe('“Tolerated well.”');
  });

  it('shows dose forms with 2 for numbers, sets and repetitions, and "twice" for a spoken count', () => {
    expect(formExample('{n}x/wk')).toBe('2x/wk');
    expect(formExample('{s}x{r}')).toBe('2x2');
    expect(formExample('{w} weekly')).toBe('twice weekly');
  });

  it('reads the wording habits in the order the screen lists them', () => {
    const wording = wordingOf({
      patientTerm: 'Pt',
      opener: 'Pt states',
      denies: false,
      sideLetters: true,
      abbreviations: [['range of motion', 'ROM'], ['bad'], ['home exercise program', 'HEP']],
      expressions: { perDay: '{n}x/day', freq: '{n}x/wk', setsReps: '' },
      slashPairs: ['sprain/strain'],
      hyphenated: ['Re-eval'],
    });
    expect(wording).toEqual({
      patientTerm: 'Pt',
      opener: 'Pt states',
      denies: false,
      sideLetters: true,
      abbreviations: [
        ['range of motion', 'ROM'],
        ['home exercise program', 'HEP'],
      ],
      forms: ['{n}x/wk', '{n}x/day'],
      slashPairs: ['sprain/strain'],
    });
  });

  it('writes header lines with constants, placeholders and the line gap', () => {
    expect(
      headerPreviewLine({
        kind: 'fields',
        fields: [
          { label: 'Patient', slot: 'patient', sep: ': ' },
          { label: 'DOB', slot: 'dob', sep: ': ' },
        ],
      }),
    ).toBe('Patient: [patient]    DOB: [dob]');
    expect(
      headerPreviewLine({
        kind: 'fields',
        gap: ' | ',
        fields: [
          { label: 'Provider', slot: 'provider', sep: ': ', constant: 'Dr. Ada Fenwick, DC' },
          { label: 'DOS', slot: 'date', sep: ' ' },
          { label: 'Insurance', slot: 'other', sep: ': ' },
        ],
      }),
    ).toBe(
      'Provider: Dr. Ada Fenwick, DC | DOS [date of service] | Insurance: [carried from last note]',
    );
    expect(headerPreviewLine({ kind: 'static', text: 'HOLLOWBROOK CHIROPRACTIC' })).toBe(
      'HOLLOWBROOK CHIROPRACTIC',
    );
  });

  it('takes the first eight evidence texts across kinds, in the record order', () => {
    expect(
      evidenceTexts({
        evidence: {
          rom: ['C-flex: 40 deg', 'C-ext: 50 deg', 'C-rot (L): 60 deg', 'C-rot (R): 65 deg'],
          pain: ['Pain: #/10', 'Pain #/10'],
          strength: ['Grip (R): 4+/5', 'Grip (L): 5/5', 'Deltoid (R): 4/5'],
        },
      }),
    ).toEqual([
      'C-flex: 40 deg',
      'C-ext: 50 deg',
      'C-rot (L): 60 deg',
      'C-rot (R): 65 deg',
      'Pain: #/10',
      'Pain #/10',
      'Grip (R): 4+/5',
      'Grip (L): 5/5',
    ]);
    expect(evidenceTexts({})).toEqual([]);
  });
});
