import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AuditEntry, ProgressSeries, SidePanel as PanelData } from '../../api/commands';
import { answer, callsOf } from '../../testing/fake_client';
import { renderInWorkspace } from '../../testing/live_workspace';
import { jonah, makeVisit, section } from '../../testing/visits';
import { badgeClass, badgeText, badgeTooltip } from './ChangeBadge';
import { onDictationMark } from './dictation_mark';
import { SidePanel } from './SidePanel';
import { sparkPath, sparkPoints } from './Sparkline';

vi.mock('../../api/client', async (importActual) => ({
  ...(await importActual<typeof import('../../api/client')>()),
  invoke: (await import('../../testing/fake_client')).invoke,
}));

afterEach(() => document.body.replaceChildren());

const painSeries: ProgressSeries = {
  key: 'pain.current',
  label: 'Pain',
  kind: 'pain',
  points: [
    { date: '2026-07-06', value: 6, visitId: 'v_1', display: '6/10' },
    { date: '2026-07-13', value: 4, visitId: 'v_2', display: '4/10' },
  ],
};
const ndiSeries: ProgressSeries = {
  key: 'ndi',
  label: 'NDI',
  kind: 'ndi',
  points: [{ date: '2026-07-13', value: 24, visitId: 'v_2', display: '24%' }],
};

const first = makeVisit({
  id: 'v_1',
  status: 'finalized',
  finalizedAt: '2026-07-06T10:00:00.000Z',
});
const second = makeVisit({
  id: 'v_2',
  visitNumber: 2,
  date: '2026-07-13',
  sections: [section('subjective', 'Pain is 4/10.')],
});

const secondPanel: PanelData = {
  series: [painSeries, ndiSeries],
  previous: { id: 'v_1', visitNumber: 1, date: '2026-07-06' },
  values: [
    {
      measurement: {
        kind: 'pain',
        key: 'pain.current',
        label: 'Pain',
        value: 4,
        unit: '/10',
        raw: '4/10',
        start: 8,
        end: 12,
      },
      previous: {
        kind: 'pain',
        key: 'pain.current',
        label: 'Pain',
        value: 6,
        unit: '/10',
        raw: '6/10',
        start: 8,
        end: 12,
      },
      change: { dir: 'better', delta: -2, meaningful: true },
      text: '4/10',
      previousText: '6/10',
      span: null,
    },
    {
      measurement: {
        kind: 'bp',
        key: 'bp',
        label: 'Blood pressure',
        value: 126,
        value2: 80,
        unit: 'mmHg',
        raw: '126/80',
        start: 0,
        end: 6,
      },
      previous: {
        kind: 'bp',
        key: 'bp',
        label: 'Blood pressure',
        value: 132,
        value2: 84,
        unit: 'mmHg',
        raw: '132/84',
        start: 0,
        end: 6,
      },
      change: null,
      text: '126/80',
      previousText: '132/84',
      span: null,
    },
    {
      measurement: {
        kind: 'ndi',
        key: 'ndi',
        label: 'NDI',
        value: 24,
        unit: '%',
        raw: '24%',
        start: 0,
        end: 3,
      },
      previous: null,
      change: null,
      text: '24%',
      previousText: null,
      span: null,
    },
  ],
};

const noteContext = (visits = [first, second], visitId = 'v_2') => ({
  patients: [jonah],
  visits,
  route: { view: 'note' as const, visitId },
});

function rows(container: HTMLElement): string[][] {
  return [...container.querySelectorAll('table.cmp tbody tr')].map((tr) =>
    [...tr.children].map((cell) => cell.textContent ?? ''),
  );
}

describe('SidePanel: which view shows', () => {
  it('explains learning on the format screen and asks for a patient elsewhere', async () => {
    answer({});
    const format = await renderInWorkspace(<SidePanel />, { route: { view: 'format' } });
    expect(format.container.querySelector('h2')?.textContent).toBe('How this works');
    expect(format.text()).toContain('how you write numbers and how you sign off.');
    await format.setContext({ route: { view: 'today' } });
    expect(format.container.querySelector('h2')?.textContent).toBe('Values');
    expect(format.text()).toContain('Open a patient to see their numbers across visits.');
    expect(format.container.querySelector('[role="tablist"]')).toBeNull();
  });

  it("shows a patient's trend with one tab, and every series even of one point", async () => {
    answer({ side_panel: () => ({ series: [painSeries, ndiSeries], previous: null, values: [] }) });
    const view = await renderInWorkspace(<SidePanel />, {
      patients: [jonah],
      visits: [first],
      route: { view: 'patient', patientId: jonah.id },
    });
    expect(callsOf('side_panel')).toEqual([{ workspaceId: 'w_sample', patientId: jonah.id }]);
    const tabs = [...view.container.querySelectorAll('[role="tab"]')].map((t) => t.textContent);
    expect(tabs).toEqual(['Values']);
    const trend = [...view.container.querySelectorAll('.trend__row')].map((r) => r.textContent);
    expect(trend).toEqual(['Pain6/10 → 4/10', 'NDI24%']);
    // A single point is one gold dot in the middle, hidden from assistive technology.
    const dot = view.container.querySelectorAll('svg.spark')[1]!;
    expect(dot.getAttribute('aria-hidden')).toBe('true');
    expect(dot.querySelector('circle')?.getAttribute('cx')).toBe('60');
    expect(dot.querySelector('circle')?.getAttribute('r')).toBe('2.5');
  });

  it('says so when a patient has no values yet', async () => {
    answer({ side_panel: () => ({ series: [], previous: null, values: [] }) });
    const view = await renderInWorkspace(<SidePanel />, {
      patients: [jonah],
      route: { view: 'patient', patientId: jonah.id },
    });
    expect(view.text()).toContain('No values yet. They appear as soon as a note mentions them.');
  });
});

describe('SidePanel: values of an open note', () => {
  it('sets today beside the previous visit, with badges only where a change is known', async () => {
    answer({ side_panel: () => secondPanel });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    expect(callsOf('side_panel')).toEqual([{ workspaceId: 'w_sample', visitId: 'v_2' }]);
    expect(view.text()).toContain('Beside visit 1, 07/06/2026.');
    const head = [...view.container.querySelectorAll('table.cmp thead th')].map(
      (c) => c.textContent,
    );
    expect(head).toEqual(['Measure', 'Visit 1', 'Today', 'Change']);
    expect(rows(view.container)).toEqual([
      ['Pain', '6/10', '4/10', '▼ -2'],
      ['Blood pressure', '132/84', '126/80', ''],
      ['NDI', '—', '24%', ''],
    ]);
    const badge = view.container.querySelector('.arrow')!;
    expect(badge.className).toBe('arrow better');
    expect(badge.getAttribute('title')).toBe('-2');
    expect(view.container.querySelector('tbody b')?.textContent).toBe('4/10');
    // Only the series with two points is drawn, this visit's point picked out.
    const trend = view.container.querySelectorAll('.trend .trend__row');
    expect(trend).toHaveLength(1);
    const spark = trend[0]!.querySelector('svg')!;
    expect(spark.getAttribute('aria-label')).toBe('Pain: 6/10, 4/10');
    expect(spark.querySelector('path')?.getAttribute('d')).toBe('M4.0 4.0 L116.0 24.0');
    const radii = [...spark.querySelectorAll('circle')].map((c) => c.getAttribute('r'));
    expect(radii).toEqual(['2', '3']);
  });

  it('marks the words a value came from when the value is chosen', async () => {
    const said = { start: 8, end: 22, words: 'four out of ten' };
    answer({
      side_panel: () => ({ ...secondPanel, values: [{ ...secondPanel.values[0]!, span: said }] }),
    });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    const marks: unknown[] = [];
    const stop = onDictationMark((mark) => marks.push(mark));
    const pick = view.button('Pain');
    expect(pick.getAttribute('title')).toBe('“four out of ten”');
    await view.click(pick);
    stop();
    expect(marks).toEqual([{ visitId: 'v_2', ...said }]);
  });

  it('reads the values again when a reload brings an edited note', async () => {
    let painNow = 4;
    answer({
      side_panel: () => ({
        ...secondPanel,
        values: [{ ...secondPanel.values[0]!, text: `${painNow}/10` }],
      }),
    });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    expect(rows(view.container)[0]![2]).toBe('4/10');
    painNow = 3;
    const edited = { ...second, updatedAt: '2026-07-13T10:05:00.000Z' };
    await view.setContext(noteContext([first, edited]));
    expect(callsOf('side_panel')).toHaveLength(2);
    expect(rows(view.container)[0]![2]).toBe('3/10');
  });

  it('has nothing to compare on a first visit', async () => {
    answer({
      side_panel: () => ({
        series: [{ ...ndiSeries, points: [{ ...ndiSeries.points[0]!, visitId: 'v_1' }] }],
        previous: null,
        values: [{ ...secondPanel.values[2]! }],
      }),
    });
    const draft = makeVisit({ sections: [section('objective', 'NDI 24%.')] });
    const view = await renderInWorkspace(<SidePanel />, noteContext([draft], 'v_1'));
    expect(view.text()).toContain('First visit on record — nothing to compare yet.');
    const head = [...view.container.querySelectorAll('table.cmp thead th')].map(
      (c) => c.textContent,
    );
    expect(head).toEqual(['Measure', '', 'Today', 'Change']);
    expect(view.text()).toContain('The trend line appears from the second visit.');
  });

  it('says when the note has no values', async () => {
    answer({ side_panel: () => ({ series: [], previous: null, values: [] }) });
    const view = await renderInWorkspace(<SidePanel />, noteContext([makeVisit()], 'v_1'));
    expect(view.text()).toContain('No values in this note yet.');
    expect(view.container.querySelector('table')).toBeNull();
  });
});

describe('ChangeBadge and Sparkline', () => {
  it.each([
    [{ dir: 'better', delta: -2, meaningful: true }, '▼ -2', 'arrow better', '-2'],
    [
      { dir: 'better', delta: -1, meaningful: false },
      '▼ -1',
      'arrow changed',
      '-1 (within normal variation)',
    ],
    [{ dir: 'worse', delta: 10, meaningful: true }, '▲ +10', 'arrow worse', '+10'],
    [{ dir: 'changed', delta: 3, meaningful: true }, '▲ +3', 'arrow changed', '+3'],
    [{ dir: 'same', delta: 0, meaningful: false }, '=', 'arrow same', 'No change'],
  ] as const)('%j reads %s', (change, text, className, tooltip) => {
    expect(badgeText(change.delta)).toBe(text);
    expect(badgeClass(change)).toBe(className);
    expect(badgeTooltip(change)).toBe(tooltip);
  });

  it('draws higher values higher and equal values on the bottom line', () => {
    expect(sparkPath(sparkPoints([8, 6, 4]))).toBe('M4.0 4.0 L60.0 14.0 L116.0 24.0');
    expect(sparkPath(sparkPoints([35, 45, 40]))).toBe('M4.0 24.0 L60.0 4.0 L116.0 14.0');
    expect(sparkPath(sparkPoints([5, 5, 5, 5]))).toBe(
      'M4.0 24.0 L41.3 24.0 L78.7 24.0 L116.0 24.0',
    );
  });
});

describe('SidePanel: plan for the next visit', () => {
  const finalized = {
    ...second,
    status: 'finalized' as const,
    finalizedAt: '2026-07-13T10:00:00.000Z',
  };
  const plan = {
    lines: ['Continue 2 times a week for 3 weeks.'],
    basis: ['Pain 6/10 → 4/10 (better).'],
    text: 'Continue 2 times a week for 3 weeks.',
    status: 'draft' as const,
    draftedAt: '2026-07-13T10:00:01.000Z',
  };

  it('comes forward when the note is finalized with a draft plan', async () => {
    answer({
      side_panel: () => secondPanel,
      list_audit: () => ({ entries: [], check: { ok: true } }),
    });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    expect(view.container.querySelector('[aria-selected="true"]')?.textContent).toBe('Values');
    await view.setContext(noteContext([first, { ...finalized, plan }]));
    expect(view.container.querySelector('[aria-selected="true"]')?.textContent).toBe('Next visit');
    expect(view.text()).toContain('Draft — for your approval');
    expect(view.container.querySelector('textarea')?.value).toBe(plan.text);
    expect(view.text()).toContain('Pain 6/10 → 4/10 (better).');
    // Choosing another tab afterwards is the clinician's choice, and stays.
    await view.click(view.button('Record of actions'));
    await view.setContext(noteContext([first, { ...finalized, plan }]));
    expect(view.container.querySelector('[aria-selected="true"]')?.textContent).toBe(
      'Record of actions',
    );
  });

  it('suggests a plan only once the note is written, and shows the answered plan at once', async () => {
    const reload = vi.fn(async () => undefined);
    answer({ side_panel: () => secondPanel, suggest_plan: () => ({ ...second, plan }) });
    const empty = makeVisit({ id: 'v_2', visitNumber: 2 });
    const view = await renderInWorkspace(<SidePanel />, { ...noteContext([first, empty]), reload });
    await view.click(view.button('Next visit'));
    expect(view.text()).toContain(
      "Suggested from this patient's notes and numbers once the note is written.",
    );
    expect(view.button('Suggest a plan').disabled).toBe(true);
    await view.setContext(noteContext([first, second]));
    await view.click(view.button('Suggest a plan'));
    expect(callsOf('suggest_plan')).toEqual([{ workspaceId: 'w_sample', visitId: 'v_2' }]);
    // The plan belongs to the note alone: the answer takes the note's place, nothing is re-read.
    expect(view.container.querySelector('textarea')?.value).toBe(plan.text);
    expect(view.text()).toContain('Draft — for your approval');
    expect(reload).not.toHaveBeenCalled();
  });

  it('approves the edited text, saves it as a draft, or suggests again, each answer shown', async () => {
    const reload = vi.fn(async () => undefined);
    const approvedAt = '2026-07-13T11:00:00.000Z';
    answer({
      side_panel: () => secondPanel,
      save_plan: (args) => ({
        ...finalized,
        plan: {
          ...plan,
          text: args.text as string,
          ...(args.approve ? { status: 'approved' as const, approvedAt } : {}),
        },
      }),
      suggest_plan: () => ({ ...finalized, plan: { ...plan, text: 'Re-evaluate.' } }),
    });
    const view = await renderInWorkspace(<SidePanel />, {
      ...noteContext([first, { ...finalized, plan }]),
      reload,
    });
    const text = () => view.container.querySelector('textarea')!;
    await view.type(text(), 'Continue 2 times a week for 2 weeks.');
    await view.click(view.button('Save changes'));
    expect(text().value).toBe('Continue 2 times a week for 2 weeks.');
    await view.click(view.button('Suggest again'));
    // A fresh plan from the answer replaces the text being edited.
    expect(text().value).toBe('Re-evaluate.');
    await view.type(text(), 'Continue 2 times a week for 2 weeks.');
    await view.click(view.button('Approve plan'));
    expect(callsOf('save_plan')).toEqual([
      {
        workspaceId: 'w_sample',
        visitId: 'v_2',
        text: 'Continue 2 times a week for 2 weeks.',
        approve: false,
      },
      {
        workspaceId: 'w_sample',
        visitId: 'v_2',
        text: 'Continue 2 times a week for 2 weeks.',
        approve: true,
      },
    ]);
    expect(callsOf('suggest_plan')).toHaveLength(1);
    expect(view.text()).toContain(`Approved ${new Date(approvedAt).toLocaleDateString()}`);
    expect(text().readOnly).toBe(true);
    expect(view.queryButton('Approve plan')).toBeNull();
    expect(reload).not.toHaveBeenCalled();
  });

  it('keeps an approved plan read-only, without buttons', async () => {
    answer({ side_panel: () => secondPanel });
    const approved = {
      ...plan,
      status: 'approved' as const,
      approvedAt: '2026-07-13T11:00:00.000Z',
    };
    const view = await renderInWorkspace(
      <SidePanel />,
      noteContext([first, { ...finalized, plan: approved }]),
    );
    await view.click(view.button('Next visit'));
    expect(view.text()).toContain(`Approved ${new Date(approved.approvedAt).toLocaleDateString()}`);
    expect(view.container.querySelector('textarea')?.readOnly).toBe(true);
    expect(view.queryButton('Approve plan')).toBeNull();
    expect(view.queryButton('Save changes')).toBeNull();
  });
});

describe('SidePanel: record of actions', () => {
  const entry = (seq: number, action: string, detail = ''): AuditEntry => ({
    id: `v_2:${seq}`,
    noteId: 'v_2',
    seq,
    ts: `2026-07-13T10:0${seq}:00.000Z`,
    actor: 'Synthetic records workspace',
    action,
    detail,
    prevHash: '0'.repeat(64),
    hash: `${seq}`.repeat(64),
  });

  it('lists the entries newest first under an intact chain', async () => {
    answer({
      side_panel: () => secondPanel,
      list_audit: () => ({
        entries: [
          entry(1, 'created'),
          entry(2, 'dictation-added', '412 words'),
          entry(3, 'plan-approved'),
        ],
        check: { ok: true },
      }),
    });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    await view.click(view.button('Record of actions'));
    expect(view.container.querySelector('.chain')?.className).toBe('chain ok');
    expect(view.container.querySelector('.chain')?.textContent).toBe(
      'Chain intact — 3 entries, each sealed to the one before.',
    );
    const items = [...view.container.querySelectorAll('ol.audit > li')];
    expect(items.map((li) => li.querySelector('b')?.textContent)).toEqual([
      'plan approved',
      'dictation added',
      'created',
    ]);
    expect(items[1]!.textContent).toContain('Synthetic records workspace · 412 words');
    expect(items[0]!.querySelector('code')?.textContent).toBe(`${'3'.repeat(24)}…`);
  });

  it('shows a broken chain with its reason, and an empty one as intact', async () => {
    let result: { entries: AuditEntry[]; check: { ok: boolean; reason?: string } } = {
      entries: [entry(1, 'created')],
      check: { ok: false, reason: 'entry 1 does not match its hash' },
    };
    answer({ side_panel: () => secondPanel, list_audit: () => result });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    await view.click(view.button('Record of actions'));
    expect(view.container.querySelector('.chain')?.className).toBe('chain err');
    expect(view.container.querySelector('.chain')?.textContent).toBe(
      'Chain broken: entry 1 does not match its hash',
    );
    result = { entries: [], check: { ok: true } };
    await view.setContext(
      noteContext([first, { ...second, updatedAt: '2026-07-13T12:00:00.000Z' }]),
    );
    expect(view.container.querySelector('.chain')?.textContent).toBe(
      'Chain intact — 0 entries, each sealed to the one before.',
    );
  });

  it('reads the record again when an export or a copy adds an entry, the note unchanged', async () => {
    const entries = [entry(1, 'created'), entry(2, 'finalized')];
    answer({
      side_panel: () => secondPanel,
      list_audit: () => ({ entries: [...entries], check: { ok: true } }),
    });
    const view = await renderInWorkspace(<SidePanel />, noteContext());
    await view.click(view.button('Record of actions'));
    expect(callsOf('list_audit')).toHaveLength(1);
    entries.push(entry(3, 'exported', 'PDF · downloaded'));
    await view.setContext({ auditRevision: 1 });
    expect(callsOf('list_audit')).toHaveLength(2);
    expect(view.container.querySelector('ol.audit > li b')?.textContent).toBe('exported');
    expect(view.container.querySelector('.chain')?.textContent).toBe(
      'Chain intact — 3 entries, each sealed to the one before.',
    );
  });
});
