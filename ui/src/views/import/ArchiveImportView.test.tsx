import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ArchiveNote, ImportGroup, ImportPlan, Patient } from '../../api/commands';
import {
  deferred,
  fileOf,
  renderView,
  unreadFileOf,
  type Handler,
} from '../../testing/view_harness';
import { duplicatesLine, groupSummary, resultLine, unmatchedLine } from './ArchiveImportView';

// Each test loads React and the screen afresh; on a busy machine that outlasts the default.
vi.setConfig({ testTimeout: 30_000 });

const loadView = () => import('./ArchiveImportView').then((m) => m.ArchiveImportView);

function note(
  file: string,
  date: string | null,
  values = 2,
  name: string | null = 'Mara Quintrell',
): ArchiveNote {
  return {
    file,
    text: `Patient: ${name}`,
    patientName: name,
    dob: null,
    date,
    measures: Array.from({ length: values }, (_, i) => ({
      kind: 'pain' as const,
      key: 'pain.current',
      value: i,
      unit: '/10',
      raw: `${i}/10`,
      start: 0,
      end: 0,
    })),
    bodyKey: file,
    hash: file,
  };
}

const owenPatient: Patient = {
  id: 'p_owen',
  name: 'Owen Harrowgate',
  dob: '1968-11-02',
  createdAt: '2026-07-01T09:00:00.000Z',
  carried: {},
  source: 'created',
};
const jonah: Patient = { ...owenPatient, id: 'p_jonah', name: 'Jonah Whitlock', dob: null };

const mara: ImportGroup = {
  key: 'quintrell|mara',
  name: 'Mara Quintrell',
  dob: '1981-03-14',
  notes: [
    note('archive/quintrell-2026-05-18.pdf', '2026-05-18'),
    note('archive/quintrell-2026-05-04.docx', '2026-05-04'),
    note('archive/quintrell-2026-06-08.txt', '2026-06-08', 3),
    note('archive/quintrell-2026-07-06.txt', '2026-07-06', 1),
  ],
  duplicates: [
    {
      file: 'archive/quintrell-2026-07-06-export-copy.txt',
      of: 'archive/quintrell-2026-07-06.txt',
    },
  ],
  undated: [],
  matchId: null,
  matchReason: null,
};
const owen: ImportGroup = {
  key: 'harrowgate|owen',
  name: 'Owen Harrowgate',
  dob: '1968-11-02',
  notes: [note('archive/Harrowgate_Owen_2026-04-20.txt', '2026-04-20', 1, 'Owen Harrowgate')],
  duplicates: [],
  undated: [],
  matchId: 'p_owen',
  matchReason: 'Same name and date of birth',
};
const stray = note('archive/visit.TXT', '2026-01-01', 0, null);
const plan: ImportPlan = { groups: [owen, mara], unmatched: [stray] };

const archiveFiles = [
  'quintrell-2026-05-04.docx',
  'quintrell-2026-05-18.pdf',
  'quintrell-2026-06-08.txt',
  'quintrell-2026-07-06.txt',
  'quintrell-2026-07-06-export-copy.txt',
  'Harrowgate_Owen_2026-04-20.txt',
  'visit.TXT',
  'scan.PNG',
  'broken.pdf',
];

function handlers(over: Record<string, Handler> = {}): Record<string, Handler> {
  return {
    import_read_file: (args) =>
      args.name === 'broken.pdf'
        ? { error: 'broken.pdf: the PDF could not be read.' }
        : { note: note(String(args.path || args.name), null) },
    import_plan: () => plan,
    import_commit: (args) => ({
      patient: owenPatient,
      added: (args.group as ImportGroup).notes.length,
    }),
    sample_archive_files: () =>
      archiveFiles.map((name) => ({ name, bytesBase64: btoa(`bytes of ${name}`) })),
    ...over,
  };
}

type View = Awaited<ReturnType<typeof renderView>>;

async function choose(view: View, label: string, files: File[]) {
  const input = [...view.container.querySelectorAll('label')]
    .find((l) => l.textContent?.startsWith(label))!
    .querySelector('input')!;
  Object.defineProperty(input, 'files', { value: files, configurable: true });
  await view.act(async () => input.dispatchEvent(new Event('change', { bubbles: true })));
}

function button(view: View, text: string, within: ParentNode = view.container) {
  return [...within.querySelectorAll<HTMLButtonElement>('button')].find(
    (b) => b.textContent === text,
  );
}

function block(view: View, name: string) {
  return view.container.querySelector<HTMLElement>(`article[aria-label="${name}"]`)!;
}

afterEach(() => {
  delete window.quillaryHost;
  document.body.replaceChildren();
});

describe('ArchiveImportView reading', () => {
  it('reads the kept files of a folder with their paths, and shows the groups', async () => {
    const view = await renderView(loadView, {
      handlers: handlers(),
      // Dates are written the template's way (MM/DD/YYYY here), not as stored.
      workspace: { patients: [jonah, owenPatient] },
    });
    const files = archiveFiles.map((name) => fileOf(name, `text of ${name}`, `archive/${name}`));
    await choose(view, 'Choose a folder', files);
    await view.until(() => view.container.querySelector('#import-found') !== null);

    const reads = view.calls.filter(([name]) => name === 'import_read_file');
    // The image is left out before anything is read; the order of the folder is kept.
    expect(reads.map(([, args]) => (args as { name: string }).name)).toEqual(
      archiveFiles.filter((name) => name !== 'scan.PNG'),
    );
    expect(reads[0]![1]).toEqual({
      name: 'quintrell-2026-05-04.docx',
      path: 'archive/quintrell-2026-05-04.docx',
      bytesBase64: btoa('text of quintrell-2026-05-04.docx'),
    });
    const [, planArgs] = view.calls.find(([name]) => name === 'import_plan')!;
    expect((planArgs as { notes: ArchiveNote[] }).notes.length).toBe(7);

    expect(view.text('#import-found')).toEqual(['2 patients found']);
    expect(view.text('article h3')).toEqual([
      'Owen Harrowgate · born 11/02/1968',
      'Mara Quintrell · born 03/14/1981',
    ]);
    const maraBlock = block(view, 'Mara Quintrell');
    expect(maraBlock.textContent).toContain(
      '4 notes, 05/04/2026 to 07/06/2026 · 8 values · 1 duplicate merged',
    );
    expect(maraBlock.textContent).toContain(
      'quintrell-2026-07-06-export-copy.txt is the same visit as quintrell-2026-07-06.txt',
    );
    // The read error is a message line; the other files are still offered.
    expect(view.text('.err')).toEqual(['broken.pdf: the PDF could not be read.']);
    expect(view.text('.import-view > section p.small').at(-1)).toBe(
      'No patient name found in: visit.TXT. Add a “Patient:” line or name the file “Last_First_date”.',
    );

    // The choice starts at the proposed patient, with its reason; else at a new patient.
    const owenSelect = block(view, 'Owen Harrowgate').querySelector('select')!;
    expect(owenSelect.value).toBe('p_owen');
    expect([...owenSelect.options].map((o) => o.textContent)).toEqual([
      'A new patient: Owen Harrowgate',
      'Jonah Whitlock',
      'Owen Harrowgate — Same name and date of birth',
      'Do not import',
    ]);
    expect(maraBlock.querySelector('select')!.value).toBe('new');
    expect(view.text('[role="status"]')).toEqual(['']);
    await view.unmount();
  });

  it('counts the files as they are read, and a cancelled reading files nothing', async () => {
    const gates = archiveFiles.map(() => deferred<unknown>());
    let next = 0;
    const view = await renderView(loadView, {
      handlers: handlers({ import_read_file: () => gates[next++]!.promise }),
    });
    await choose(
      view,
      'Choose files',
      archiveFiles.map((name) => fileOf(name, name)),
    );
    await view.until(() => next === 4, 'four files in flight');
    expect(view.text('[role="status"]')).toEqual(['Reading 8 files…']);
    expect(view.text('.import-progress span')).toEqual(['Reading 0 of 8 files…']);

    gates[0]!.resolve({ note: note('a.txt', null) });
    gates[1]!.resolve({ note: note('b.txt', null) });
    await view.until(() => view.text('.import-progress span')[0] === 'Reading 2 of 8 files…');
    const bar = view.container.querySelector('progress')!;
    expect([bar.value, bar.max]).toEqual([2, 8]);

    // The page answers while it reads: the choosers wait, Cancel does not.
    const inputs = [...view.container.querySelectorAll<HTMLInputElement>('input[type="file"]')];
    expect(inputs.map((input) => input.disabled)).toEqual([true, true]);
    await view.act(async () => button(view, 'Cancel')!.click());
    gates.forEach((gate) => gate.resolve({ note: note('x.txt', null) }));
    await view.settle();
    await view.settle();
    expect(view.container.querySelector('.import-progress')).toBeNull();
    expect(view.text('[role="status"]')).toEqual(['']);
    expect(view.container.textContent).toContain('Reading stopped. Nothing was imported.');
    const names = view.calls.map(([name]) => name);
    expect(names).not.toContain('import_plan');
    expect(names).not.toContain('import_commit');
    expect(view.container.querySelector('#import-found')).toBeNull();
    await view.unmount();
  });

  it('neither reads nor sends a file too large for one request, names it, and reads the rest', async () => {
    const view = await renderView(loadView, { handlers: handlers() });
    await choose(view, 'Choose a folder', [
      fileOf('quintrell-2026-05-04.docx', 'a', 'archive/quintrell-2026-05-04.docx'),
      unreadFileOf('scanned binder.pdf', 45 * 1024 * 1024 + 1, 'archive/scanned binder.pdf'),
      fileOf('quintrell-2026-06-08.txt', 'b', 'archive/quintrell-2026-06-08.txt'),
    ]);
    await view.until(() => view.container.querySelector('#import-found') !== null);
    const reads = view.calls.filter(([name]) => name === 'import_read_file');
    expect(reads.map(([, args]) => (args as { name: string }).name)).toEqual([
      'quintrell-2026-05-04.docx',
      'quintrell-2026-06-08.txt',
    ]);
    expect(view.text('.err.small')).toEqual(['scanned binder.pdf is larger than 45 MB.']);
    await view.unmount();
  });

  it('keeps the last reading when a folder holds no note files', async () => {
    const view = await renderView(loadView, { handlers: handlers() });
    await view.act(async () => button(view, 'Use the sample archive')!.click());
    await view.until(() => view.container.querySelector('#import-found') !== null);
    const reads = view.calls.filter(([name]) => name === 'import_read_file').length;

    await choose(view, 'Choose a folder', [
      fileOf('xray.jpg', 'x', 'images/xray.jpg'),
      fileOf('scan.png', 'x', 'images/scan.png'),
    ]);
    await view.settle();
    expect(view.text('.err')).toEqual(['No PDF, Word or text files were found there.']);
    expect(view.text('#import-found')).toEqual(['2 patients found']);
    expect(view.calls.filter(([name]) => name === 'import_read_file').length).toBe(reads);
    await view.unmount();
  });

  it('offers the sample archive only in the sample workspace', async () => {
    const view = await renderView(loadView, {
      handlers: handlers(),
      workspace: { synthetic: false },
    });
    expect(button(view, 'Use the sample archive')).toBeUndefined();
    expect(view.text('label.btn')).toEqual(['Choose a folder', 'Choose files']);
    await view.unmount();
  });
});

describe('ArchiveImportView confirming', () => {
  async function readSample(over: Record<string, Handler> = {}) {
    const view = await renderView(loadView, {
      handlers: handlers(over),
      workspace: { patients: [jonah, owenPatient] },
    });
    await view.act(async () => button(view, 'Use the sample archive')!.click());
    await view.until(() => view.container.querySelector('#import-found') !== null);
    return view;
  }

  it('files a group under the chosen patient, once, and reloads the workspace', async () => {
    const pending = deferred<unknown>();
    const view = await readSample({ import_commit: () => pending.promise });
    const maraBlock = block(view, 'Mara Quintrell');
    await view.act(async () => button(view, 'Confirm', maraBlock)!.click());
    expect(view.text('[role="status"]')).toEqual(['Bringing in Mara Quintrell…']);
    // One filing at a time: every Confirm waits.
    expect(button(view, 'Confirm', block(view, 'Owen Harrowgate'))!.disabled).toBe(true);
    expect(view.calls.filter(([name]) => name === 'import_commit')).toEqual([
      ['import_commit', { workspaceId: 'w_test', group: mara, target: 'new' }],
    ]);

    pending.resolve({ patient: owenPatient, added: 4 });
    await view.until(() => view.reloads() === 1, 'the reload');
    expect(maraBlock.querySelector('select')).toBeNull();
    expect(button(view, 'Confirm', maraBlock)).toBeUndefined();
    expect(maraBlock.querySelector('.ok')?.textContent).toBe('4 visits added.');
    expect(view.text('[role="status"]')).toEqual(['']);
    await view.unmount();
  });

  it('files under another chosen patient, and skips without storing anything', async () => {
    const view = await readSample();
    const owenBlock = block(view, 'Owen Harrowgate');
    const select = owenBlock.querySelector('select')!;
    await view.act(async () => {
      select.value = 'p_jonah';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await view.act(async () => button(view, 'Confirm', owenBlock)!.click());
    await view.until(() => owenBlock.querySelector('.ok') !== null);
    expect(view.calls.filter(([name]) => name === 'import_commit')[0]![1]).toMatchObject({
      target: 'p_jonah',
    });
    expect(owenBlock.querySelector('.ok')?.textContent).toBe('1 visit added.');

    const maraBlock = block(view, 'Mara Quintrell');
    const maraSelect = maraBlock.querySelector('select')!;
    await view.act(async () => {
      maraSelect.value = 'skip';
      maraSelect.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await view.act(async () => button(view, 'Confirm', maraBlock)!.click());
    expect(maraBlock.querySelector('.ok')?.textContent).toBe('Skipped.');
    expect(view.calls.filter(([name]) => name === 'import_commit').length).toBe(1);
    await view.unmount();
  });

  it('shows a refused filing as a message and lets the clinician try again', async () => {
    const view = await readSample({
      import_commit: () => {
        throw { code: 'database', message: 'The workspace could not be written.' };
      },
    });
    const maraBlock = block(view, 'Mara Quintrell');
    await view.act(async () => button(view, 'Confirm', maraBlock)!.click());
    await view.settle();
    expect(view.text('.err')).toContain('The workspace could not be written.');
    expect(view.text('[role="status"]')).toEqual(['']);
    expect(button(view, 'Confirm', maraBlock)!.disabled).toBe(false);
    expect(view.reloads()).toBe(0);
    await view.unmount();
  });
});

describe('ArchiveImportView words', () => {
  const write = (d: string) => d;

  it('sums up a group', () => {
    const cases: [Partial<ImportGroup>, string][] = [
      [{}, '4 notes, 2026-05-04 to 2026-07-06 · 8 values · 1 duplicate merged'],
      [
        { notes: [note('a.txt', null, 1)], duplicates: [], undated: ['a.txt'] },
        '1 note · 1 value · 1 without a date (filed as today — check them)',
      ],
      [
        {
          notes: [],
          duplicates: [
            { file: 'x/a.txt', of: 'a note already in Quillary' },
            { file: 'x/b.txt', of: 'a note already in Quillary' },
          ],
        },
        '0 notes · 0 values · 2 duplicates merged',
      ],
    ];
    for (const [over, text] of cases) expect(groupSummary({ ...mara, ...over }, write)).toBe(text);
  });

  it('names duplicates by file name alone', () => {
    expect(
      duplicatesLine({
        ...mara,
        duplicates: [
          { file: 'old/2019/a.txt', of: 'a note already in Quillary' },
          { file: 'old\\b.txt', of: 'old/2019/c.pdf' },
        ],
      }),
    ).toBe(
      'a.txt is the same visit as a note already in Quillary; b.txt is the same visit as c.pdf',
    );
  });

  it('writes the result and the unmatched line', () => {
    expect([resultLine(0), resultLine(1), resultLine(4)]).toEqual([
      'Skipped.',
      '1 visit added.',
      '4 visits added.',
    ]);
    expect(unmatchedLine([note('a/x.txt', null), note('y.pdf', null)])).toBe(
      'No patient name found in: x.txt, y.pdf. Add a “Patient:” line or name the file “Last_First_date”.',
    );
  });
});
