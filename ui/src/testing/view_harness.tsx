// Renders one screen of an open workspace in the unit tests, against a fake desktop bridge and a
// workspace context the test controls.
//
//   const view = await renderView(() => import('./FormatView').then((m) => m.FormatView), {
//     handlers: { phrasing_preview: () => ({ chips: [] }) },
//     workspace: { synthetic: true },
//   });
//   await view.act(async () => button.click()); await view.settle();
//   expect(view.calls).toContainEqual(['teach_from_samples', { workspaceId: 'w_test' }]);
//
// The command client finds the bridge when its module loads, so the modules (React included, to
// keep one copy) are loaded afresh after the bridge is in place.

import { vi } from 'vitest';
import type { ComponentType } from 'react';
import type { NoteTemplate, Workspace } from '../api/commands';
import type { WorkspaceContextValue } from '../app/workspace';

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean | undefined;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;

export type Handler = (args: Record<string, unknown>) => unknown;

export const sampleWorkspace: Workspace = {
  id: 'w_test',
  name: 'Synthetic records',
  kind: 'sample',
  createdAt: '2026-07-01T09:00:00.000Z',
};

/** The plain layout a workspace has before it is taught, as the core stores it. */
export function plainTemplate(): NoteTemplate {
  const section = (key: string, heading: string, role: string, order: number) => ({
    key,
    heading,
    role: role as NoteTemplate['sections'][number]['role'],
    order,
    presence: 1,
    style: 'prose' as const,
    bullet: '-',
    medianWords: 40,
    medianSentences: 3,
    measuresFirst: false,
    stock: [],
    example: '',
  });
  return {
    version: 1,
    createdAt: '2026-07-01T09:00:00.000Z',
    learnedFrom: [],
    headingStyle: { numbering: 'none', case: 'title', colon: true, inline: false, markdown: false },
    sections: [
      section('subjective', 'Subjective', 'subjective', 0),
      section('objective', 'Objective', 'objective', 0.25),
      section('treatment', 'Treatment', 'treatment', 0.5),
      section('assessment', 'Assessment', 'assessment', 0.75),
      section('plan', 'Plan', 'plan', 1),
    ],
    occasional: [],
    header: [
      {
        kind: 'fields',
        fields: [
          { label: 'Patient', slot: 'patient', sep: ': ' },
          { label: 'DOB', slot: 'dob', sep: ': ' },
        ],
      },
    ],
    signoff: ['Signed: {date}'],
    dateFormat: 'MM/DD/YYYY',
    measureStyle: { evidence: {} },
    phrasing: { patientTerm: 'Patient', opener: 'Patient reports', denies: true },
    warnings: ['This is the plain layout Quillary uses until you upload three of your own notes.'],
  };
}

export interface ViewOptions {
  handlers: Record<string, Handler>;
  workspace?: Partial<WorkspaceContextValue>;
}

export async function renderView(
  load: () => Promise<ComponentType>,
  { handlers, workspace = {} }: ViewOptions,
) {
  const calls: [string, unknown][] = [];
  window.quillaryHost = {
    invoke: async (name: string, args?: unknown) => {
      calls.push([name, args]);
      const handler = handlers[name];
      if (!handler) throw { code: 'unknown_command', message: `no command ${name}` };
      return handler((args ?? {}) as Record<string, unknown>);
    },
  };
  vi.resetModules();
  const { act, createElement } = await import('react');
  const { createRoot } = await import('react-dom/client');
  const { listedVisit, WorkspaceContext } = await import('../app/workspace');
  const View = await load();

  let reloads = 0;
  let context: WorkspaceContextValue = {
    ws: sampleWorkspace,
    actor: 'Synthetic records workspace',
    patients: [],
    visits: [],
    template: plainTemplate(),
    learned: false,
    samples: [],
    route: { view: 'today' },
    go: () => {},
    reload: async () => {
      reloads += 1;
    },
    // As the shell does: the answered visit takes the place of its listed form.
    putVisit: (visit) => {
      context = {
        ...context,
        visits: context.visits.map((v) => (v.id === visit.id ? listedVisit(visit) : v)),
      };
      draw();
    },
    auditRevision: 0,
    noteAudited: () => {
      context = { ...context, auditRevision: context.auditRevision + 1 };
      draw();
    },
    synthetic: true,
    ...workspace,
  };
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  const draw = () =>
    root.render(createElement(WorkspaceContext.Provider, { value: context }, createElement(View)));
  const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  await act(async () => draw());
  await settle();
  // Reading a File's bytes takes jsdom a few turns of the event loop.
  const until = async (check: () => boolean, what = 'the screen to change') => {
    for (let turn = 0; turn < 200 && !check(); turn++) await settle();
    if (!check()) throw new Error(`Gave up waiting for ${what}.`);
  };

  return {
    container,
    calls,
    act,
    settle,
    until,
    reloads: () => reloads,
    /** Hands the screen a changed context, as the shell does after a reload. */
    update: async (change: Partial<WorkspaceContextValue>) => {
      context = { ...context, ...change };
      await act(async () => draw());
      await settle();
    },
    text: (selector: string) =>
      [...container.querySelectorAll(selector)].map((element) => element.textContent ?? ''),
    unmount: () => act(() => root.unmount()),
  };
}

/** A promise the test settles by hand, to look at the screen while a command is pending. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

/** A chosen or dropped file; jsdom's File cannot hand over its bytes, so this one can. */
export function fileOf(name: string, content: string | Uint8Array, relativePath = ''): File {
  const bytes = new Uint8Array(
    typeof content === 'string' ? new TextEncoder().encode(content) : content,
  );
  const file = new File([bytes], name);
  Object.defineProperty(file, 'arrayBuffer', {
    value: async () => bytes.slice().buffer,
  });
  Object.defineProperty(file, 'webkitRelativePath', { value: relativePath });
  return file;
}

/** A file of `size` bytes that fails the test if anything reads it. */
export function unreadFileOf(name: string, size: number, relativePath = ''): File {
  const file = new File([], name);
  Object.defineProperty(file, 'webkitRelativePath', { value: relativePath });
  Object.defineProperty(file, 'size', { value: size });
  Object.defineProperty(file, 'arrayBuffer', {
    value: async () => {
      throw new Error(`${name} was read`);
    },
  });
  return file;
}
